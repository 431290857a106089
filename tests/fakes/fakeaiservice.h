#pragma once

#include "fakehttpserver.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QStringList>

#include <functional>

class FakeOwnerApi;
struct FakeOwnerData;

// One event of a scripted run; its id is its position in the run, from 1.
struct FakeAiEvent
{
    QString type;
    QJsonObject data;
};

// How the next connection to the run stream writes its events.
struct FakeStreamPlan
{
    enum class Ending {
        Close,  // the server ends the response
        Drop,   // the connection breaks (reset)
        Silent, // the connection stays open and nothing more comes
    };
    // Bytes per write: 0 writes each event whole, -1 writes everything in one piece.
    int chunkBytes = 0;
    int intervalMs = 0;
    // A comment line before every n-th event (0: none).
    int keepaliveEvery = 0;
    // Events written before the ending (-1: all that remain).
    int stopAfter = -1;
    Ending ending = Ending::Close;
    // Raw bytes written first, before any event (a malformed preface, a lone comment).
    QByteArray preface;
    // Nothing is written until FakeAiService::releaseEvents hands out the pieces, so a test
    // decides when the stream moves on.
    bool held = false;
    // While held, a comment line every so many milliseconds (0: none), as a server's keep-alive:
    // a stream held open for as long as a picture takes never passes for a silent one.
    int heartbeatMs = 0;
};

// The AI service on the paths "/api/...", attached to a FakeHttpServer so that it shares the
// one proxy port with the fake owner API. It issues tokens for owner tokens, keeps
// conversations, messages, files and reports in memory, and runs scripted agent runs whose
// streams can be chunked, slowed, broken, silenced and resumed after a last event id. The
// server's request log records everything.
class FakeAiService : public QObject
{
    Q_OBJECT

public:
    explicit FakeAiService(FakeHttpServer* server, QObject* parent = nullptr);

    // Session: every init issues a new token "llm-<n>"; revoking makes every issued token
    // answer 401 until the next init.
    QString lastIssuedToken() const { return m_lastToken; }
    int initCount() const { return m_initCount; }
    void revokeTokens();

    // One-shot answers for the next calls of a path (checked before the path's own handler),
    // in the order queued; `status` 0 breaks the connection without an answer.
    void refuseNext(const QString& path, int status, const QJsonObject& body = {}, int times = 1);
    // Answers of this path wait until `release`, which sends those held so far and stops
    // holding: a test orders answers by its own steps, not by the clock. `releaseFirst` sends
    // the first one held and goes on holding; false when none is held.
    void hold(const QString& path);
    void release(const QString& path);
    bool releaseFirst(const QString& path);
    // Answers of the path come at once again; those held so far wait for `release`.
    void holdNoMore(const QString& path);
    int heldCount(const QString& path) const { return int(m_held.value(path).size()); }
    // The answers held at the path fail instead: answered `status` with an error body, or with
    // the connection broken when `status` is 0 (then every later request of the path breaks
    // too, until `clearFaults`). The path is held no more.
    void failHeld(const QString& path, int status);
    // Held answers whose client still waits: one that gave up (its time-out) has closed the
    // connection. Never releasing a held answer is how a request gets no answer at all.
    int heldOpen(const QString& path) const;
    // Drops the one-shot answers not used yet, mends broken paths and sends every answer still
    // held.
    void clearFaults();

    // Runs: what each new run streams after its "start" event, and the plans of the next
    // stream connections (start or resume), used up one per connection.
    void setRunScript(const QList<FakeAiEvent>& events);
    // Runs take these scripts in turn, starting over after the last; a run that confirms a
    // plan plays `confirmScript` instead when it is not empty.
    void setRunScripts(const QList<QList<FakeAiEvent>>& scripts,
                       const QList<FakeAiEvent>& confirmScript = {});
    // Runs take the script the chooser picks for their start body ("message", "attachments"),
    // until the next setRunScripts; a confirmation plays `confirmScript` as above.
    using ScriptChooser = std::function<QList<FakeAiEvent>(const QJsonObject& startBody)>;
    void setRunScriptChooser(const ScriptChooser& chooser,
                             const QList<FakeAiEvent>& confirmScript = {});
    // The next run takes the first script again.
    void rewindRunScripts() { m_runsStarted = 0; }
    // Writes the next `count` pieces of every held stream; the piece after the last one ends
    // the stream as its plan says.
    void releaseEvents(int count);
    // Held streams still open, so a test releases only once its stream is there.
    int heldStreams() const;
    void queueStreamPlan(const FakeStreamPlan& plan);
    void setDefaultStreamPlan(const FakeStreamPlan& plan);
    QString lastRunId() const { return m_lastRunId; }
    // A run that looks at the sales and answers with sources.
    static QList<FakeAiEvent> demoScript();
    // For the demo: a paced stream, and every tenant of `ownerApi` an assistant of its own,
    // told apart by the requests' "X-KorvelPOS-Domain" (Tenants below). A tenant's runs speak
    // of its business as the owner API serves it at the time, picked by what is asked (see
    // demoScriptFor); a confirmed write-off plan is recorded in its owner API; its finished
    // conversations and reports are worked out from its sample data as of `now`.
    void addDemoData(FakeOwnerApi& ownerApi, const QDateTime& now = QDateTime::currentDateTime());
    // The demo's run for a start body: a message with attachments reads them; one that asks
    // to write off ("спиши") brings a plan, to export ("выгрузи", "таблиц", "файл") a file, to
    // compare ("сравни") questions, and the answer to those questions (a period: "неделя",
    // "месяц", "квартал") the comparison; anything else gets today's revenue.
    static QList<FakeAiEvent> demoScriptFor(const FakeOwnerData& data, const QDateTime& now,
                                            const QJsonObject& startBody);
    // The messages of the demo's finished conversations about `data` as of `now`, by the
    // conversation's id ("conv-demo-long": the menu over the quarter, "conv-demo": the best
    // shift).
    static QHash<QString, QJsonArray> demoTranscripts(const FakeOwnerData& data,
                                                      const QDateTime& now);

    // Tenants: a request whose "X-KorvelPOS-Domain" names a tenant added here
    // ("<domain>.<owner-API host>") reaches that tenant's conversations, reports and runs only;
    // any other request reaches the service's own, which the calls below fill.
    void clearTenants() { m_tenants.clear(); }

    // State the REST paths serve.
    void addConversation(const QJsonObject& conversation, const QJsonArray& messages = {});
    // A long conversation: `answers` questions, each answered by `longAnswer` of `length`
    // characters (the transcript keeps 1 MiB of an answer: 12 of those are a history of some
    // 23 MiB of JSON).
    void addLongConversation(const QJsonObject& conversation, int answers, qsizetype length);
    // Paragraphs of Cyrillic prose, `length` characters, that Markdown shows as they stand.
    static QString longAnswer(int index, qsizetype length);
    void setConversationLimit(int limit) { m_conversationLimit = limit; }
    void addReport(const QJsonObject& report);
    // A file of the service's, whose web address /api/files/<id>/link gives.
    void addFile(const QString& fileId, const QString& name);
    // Serves these reports in place of those added so far.
    void setReports(const QJsonArray& reports) { m_own.reports = reports; }
    QJsonArray conversations() const { return m_own.conversations; }
    QByteArray lastUpload() const { return m_lastUpload; }

private:
    struct Run
    {
        QString conversationId;
        QList<FakeAiEvent> events;
    };
    // What one assistant keeps: the service's own, or a tenant's.
    struct Store
    {
        QJsonArray conversations;
        QHash<QString, QJsonArray> messages;
        QJsonArray reports;
        ScriptChooser chooser;
        QList<FakeAiEvent> confirmScript;
    };

    using Handler = FakeHttpServer::Handler;
    void on(const QByteArray& method, const QString& path, Handler handler, bool prefix = false);
    bool authorized(const RecordedRequest& request) const;
    void answer(const QString& path, const FakeResponderPtr& responder, int status,
                const QJsonObject& body);

    void handleInit(const RecordedRequest& request, const FakeResponderPtr& responder);
    void handleConversations(const RecordedRequest& request, const FakeResponderPtr& responder);
    void handleConversation(const RecordedRequest& request, const FakeResponderPtr& responder);
    void handleFiles(const RecordedRequest& request, const FakeResponderPtr& responder);
    void handleReports(const RecordedRequest& request, const FakeResponderPtr& responder);
    void handleRuns(const RecordedRequest& request, const FakeResponderPtr& responder);
    static void rate(Store& store, const QString& runId, const QJsonValue& value);
    void handleStart(const RecordedRequest& request, const FakeResponderPtr& responder);
    void handleResume(const RecordedRequest& request, const FakeResponderPtr& responder);
    void stream(const FakeResponderPtr& responder, const Run& run, qint64 afterId);
    Store& storeFor(const RecordedRequest& request);
    QList<FakeAiEvent> scriptFor(Store& store, const QJsonObject& startBody);
    QJsonObject newConversation();
    static void addConversationTo(Store& store, const QJsonObject& conversation,
                                  const QJsonArray& messages = {});

    FakeHttpServer* m_server;
    QString m_lastToken;
    QList<QString> m_validTokens;
    int m_initCount = 0;
    QHash<QString, QQueue<QPair<int, QJsonObject>>> m_refusals;
    struct HeldAnswer
    {
        FakeResponderPtr responder;
        int status = 200;
        QByteArray bytes;
    };
    QHash<QString, QList<HeldAnswer>> m_held;
    // The paths whose answers are held as they come.
    QSet<QString> m_holding;
    // The paths whose connections break.
    QSet<QString> m_broken;
    QList<QList<FakeAiEvent>> m_scripts;
    int m_runsStarted = 0;
    QList<QPointer<QObject>> m_heldWriters;
    QQueue<FakeStreamPlan> m_plans;
    FakeStreamPlan m_defaultPlan;
    QHash<QString, Run> m_runs;
    QString m_lastRunId;
    Store m_own;
    QHash<QString, Store> m_tenants;
    int m_conversationLimit = 100;
    int m_nextId = 1;
    QHash<QString, QString> m_files;
    QByteArray m_lastUpload;
};
