#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>

class AppCore;
class FakeAiService;
class FakeHttpServer;
class QJSEngine;
class QQmlEngine;

// The fake AI service as the QML tests see it: on the fake owner API's port, with the core's
// assistant pointed at it, and handles to script runs, hold and release their streams, refuse
// requests and read what the service received. The singleton `FakeAiService` of "kp4Test".
class QmlAiService : public QObject
{
    Q_OBJECT

public:
    static void install(FakeHttpServer& server);
    ~QmlAiService() override;

    // What every new run streams after its "start" event: [{ type, data }, ...].
    Q_INVOKABLE void setRunScript(const QVariantList& events);
    // Every tenant the fake owner API serves now has the demo's assistant of its own
    // (FakeAiService::addDemoData); or, off, the service's own with the one script of before.
    Q_INVOKABLE void useDemoRuns(bool on);
    // The next `connections` stream connections write nothing until releaseEvents().
    Q_INVOKABLE void holdStreams(int connections);
    Q_INVOKABLE void releaseEvents(int count);
    Q_INVOKABLE int heldStreams() const;
    // Answers of `path` wait until release(path).
    Q_INVOKABLE void hold(const QString& path);
    Q_INVOKABLE void release(const QString& path);
    // The next call of `path` is answered with `status` and `body`.
    Q_INVOKABLE void refuseNext(const QString& path, int status, const QVariantMap& body);
    Q_INVOKABLE void addConversation(const QVariantMap& conversation, const QVariantList& messages);
    // The reports the service serves from now on, in its order.
    Q_INVOKABLE void setReports(const QVariantList& reports);
    // Answers of `path` wait until releaseAnswers(path), so a test decides when one comes.
    Q_INVOKABLE void holdAnswers(const QString& path);
    Q_INVOKABLE void releaseAnswers(const QString& path);
    // Forgets the refusals not used yet and lets every held answer go.
    Q_INVOKABLE void clearFaults();
    Q_INVOKABLE QString lastRunId() const;
    // The JSON bodies that reached `path` (method and path as sent), oldest first.
    Q_INVOKABLE QVariantList bodiesOf(const QString& method, const QString& path) const;
    Q_INVOKABLE int requestCount(const QString& path) const;
    // Every path of the AI service asked for since the last clearRequests() of the fakes.
    Q_INVOKABLE QStringList paths() const;

private:
    explicit QmlAiService(FakeHttpServer& server);
    static QObject* create(QQmlEngine*, QJSEngine*);

    FakeHttpServer& m_server;
    std::unique_ptr<FakeAiService> m_fake;
};
