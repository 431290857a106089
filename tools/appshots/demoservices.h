#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

class FakeAiService;
class FakeOwnerApi;

// What a state may change of the in-process demo services: answers held or slowed, so a
// picture can catch a page while it waits; texts as long as a server may send them; assistant
// runs held and let on piece by piece; files to attach.
class DemoServices : public QObject
{
    Q_OBJECT

public:
    DemoServices(FakeOwnerApi& ownerApi, FakeAiService& aiService);

    // The route's own answer, `ms` late, until clearDelays().
    Q_INVOKABLE void delay(const QString& method, const QString& path, int ms);
    Q_INVOKABLE void clearDelays();
    // The route's answers wait until releaseHeld(): the page waits for as long as its picture
    // takes, however slow the machine, and not a moment longer.
    Q_INVOKABLE void hold(const QString& method, const QString& path);
    // The route answers 500 until clearDelays(), as a server that cannot serve the list.
    Q_INVOKABLE void refuse(const QString& method, const QString& path);
    Q_INVOKABLE void releaseHeld();
    // The next assistant run streams nothing until releaseEvents() lets its events go.
    Q_INVOKABLE void holdNextRun();
    Q_INVOKABLE void releaseEvents(int count);
    // The held runs whose stream is open: events released before it opens are lost.
    Q_INVOKABLE int heldStreams() const;
    // The demo's runs start over with their first script, so each theme sees the same runs.
    Q_INVOKABLE void rewindRuns();
    // The demo tenant's business with every text 80 characters long (LongTexts), or its own
    // again; what the window shows follows with its next refresh.
    Q_INVOKABLE void useLongTexts(bool on);
    // A file of `bytes` bytes (sparse, so a big one costs nothing) to attach.
    Q_INVOKABLE QUrl makeFile(const QString& name, qint64 bytes);

private:
    FakeOwnerApi& m_ownerApi;
    FakeAiService& m_aiService;
    QTemporaryDir m_files;
};
