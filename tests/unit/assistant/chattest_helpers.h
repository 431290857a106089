#pragma once

#include "assistant/aichatcontroller.h"
#include "assistant/llmdelays.h"
#include "fakeaiservice.h"
#include "fakehttpserver.h"
#include "llmtest_helpers.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// What the tests of the chat's parts share: the fake AI service on a local server, JSON
// written inline, and the settings record of the run being followed.
namespace ChatTest {

constexpr double kDelayFactor = 0.01;
inline const QString kStart = QStringLiteral("/api/chat/v2");
inline const QString kResume = QStringLiteral("/api/chat/v2/resume");
inline const QString kSettingsRunId = QStringLiteral("aiChat/activeRunId");
inline const QString kSettingsRunConversation = QStringLiteral("aiChat/activeRunConversation");
inline const QString kSettingsRunSeq = QStringLiteral("aiChat/activeRunSeq");

inline QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

inline QJsonArray jsonArray(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

inline FakeAiEvent aiEvent(const char* type, const char* data = "{}")
{
    return {QString::fromLatin1(type), json(data)};
}

inline QJsonObject conversation(const QString& id, const QString& title = QString())
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("updatedAt"), QStringLiteral("2026-01-15T10:00:00Z")}};
}

inline QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

inline bool hasRunRecord()
{
    const QSettings settings;
    return settings.contains(kSettingsRunId) || settings.contains(kSettingsRunConversation)
           || settings.contains(kSettingsRunSeq);
}

inline void writeRunRecord(const QString& runId, const QString& conversationId, qint64 seq)
{
    QSettings settings;
    settings.setValue(kSettingsRunId, runId);
    settings.setValue(kSettingsRunConversation, conversationId);
    settings.setValue(kSettingsRunSeq, seq);
}

// A client of the assistant pointed at the local fake, with the owner's token to trade.
inline std::unique_ptr<TestLlmApi> makeApi()
{
    auto api = std::make_unique<TestLlmApi>();
    api->setDomain(QStringLiteral("demo.pos.example.net"));
    api->setNolvaTokenProvider(
            [] { return QtFuture::makeReadyFuture(QStringLiteral("owner-token")); });
    return api;
}

// The errors the owner is shown: those `part` reports and those of its client, in the order
// they come.
template<typename Part, typename Signal>
std::unique_ptr<QSignalSpy> spyShownErrors(Part* part, Signal signal, KPLlmApi* api)
{
    auto spy = std::make_unique<QSignalSpy>(part, signal);
    QObject::connect(api, &KPLlmApi::errorRequest, spy.get(),
                     [shown = spy.get()](const QString& message) { shown->append({message}); });
    return spy;
}

// The controller with its client pointed at the local fake.
class TestController : public AiChatController
{
public:
    TestController()
        : AiChatController(new TestLlmApi, nullptr)
    {}
};

// The fake AI service on a local server that the proxy sends every request to.
class Backend
{
public:
    // Call with QVERIFY: false when the server cannot listen.
    bool start()
    {
        QSettings().clear();
        m_server = std::make_unique<FakeHttpServer>();
        if (!m_server->listen())
            return false;
        TestEnvironment::useProxy(m_server->port());
        m_ai = std::make_unique<FakeAiService>(m_server.get());
        return true;
    }

    void stop()
    {
        m_ai.reset();
        m_server.reset();
    }

    FakeHttpServer& server() const { return *m_server; }
    FakeAiService& ai() const { return *m_ai; }

    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const
    {
        QList<RecordedRequest> matching;
        for (const RecordedRequest& request : m_server->requestsTo(path)) {
            if (request.method == method)
                matching.append(request);
        }
        return matching;
    }

    // Every request in flight answered and its answer applied, and no further one started by
    // an answer. An open stream is no pool task and may go on.
    void settle() const
    {
        for (qsizetype seen = -1; seen != m_server->requests().size();) {
            seen = m_server->requests().size();
            QVERIFY(TestEnvironment::settle());
        }
    }

private:
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<FakeAiService> m_ai;
};

} // namespace ChatTest
