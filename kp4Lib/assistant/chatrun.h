#pragma once

#include "assistant/pacedtext.h"
#include "assistant/runrecordwriter.h"
#include "assistant/streamedanswer.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ChatMessagesModel;
class KPLlmApi;
class LlmStreamClient;
struct SseEvent;

// The turn of the shown conversation and the run that answers it: the start request, the
// stream of its events into the transcript (`StreamedAnswer`), steering and stopping, following
// the run a conflict names, renewing a refused token once, and the record that lets a restart
// attach again. What a run hands over to the rest of the chat (a plan, questions, the end of a
// turn, text to send as a new message) goes out as signals.
class ChatRun : public QObject
{
    Q_OBJECT

public:
    ChatRun(KPLlmApi* llmApi, ChatMessagesModel* messages, QObject* parent);
    ~ChatRun() override;

    bool busy() const { return m_busy; }
    QString statusText() const { return m_status.value(); }
    bool isStreaming() const;
    // Changes whenever a turn ends (busy turning false).
    quint64 turnTicket() const { return m_turnTicket; }

    // A new message's turn is busy from here, before its conversation exists: a second message
    // meanwhile waits for this one's run as a steer instead of making a conversation of its own.
    // `message` is held until `start` posts it, so a turn that ends first can give it back.
    void beginTurn(const QString& message = QString());
    // The turn that waited for its conversation ends without one; its texts come back.
    void abandonTurn(quint64 turn);
    // Posts `body` as a new run of its conversation.
    void start(const QJsonObject& body);
    // More text for the running turn; it waits while the run has no id yet.
    void steer(const QString& text);
    // The owner ends the turn: the run stops at the service and its record goes.
    void stop();
    // Another conversation is shown: only the local stream ends, the run goes on at the service
    // and its record stays, so coming back attaches again.
    void detach();
    void attach(const QString& runId, qint64 lastEventId, qint64 replayMark,
                const QString& conversationId);
    // Sign-out: the run ends locally, and nothing begun for the previous account comes back.
    void reset();

signals:
    void busyChanged();
    void statusTextChanged();
    void planReceived(const QJsonObject& data);
    void askReceived(const QJsonObject& data);
    void done(const QJsonObject& data);
    // Text the service could not take into a run, to be sent as a message of its own.
    void resendRequested(const QString& text);
    // Text the owner sent that never reached the service (the turn ended before its run could
    // take it, or the service refused it), to be put back into the input.
    void unsentReturned(const QString& text);
    void errorOccurred(const QString& message);

private:
    void sendQueuedSteers();
    void dropQueuedSteers();
    bool returnUnsent();
    void giveBack(const QString& text);
    void postStartBody();
    void handleStreamEvent(const SseEvent& event);
    void applyEvent(const QString& type, const QJsonObject& data);
    void applyDone(const QJsonObject& data);
    void endTurn();
    void closeTurn();
    void endRunWithInfo(const QString& text);
    void handleHttpStatus(int status, const QJsonObject& body);
    void handleConflict(const QJsonObject& body);
    void endConflictedTurn();
    void handleAuthRefusal(const QJsonObject& body);
    void reportRefusal(int status, const QJsonObject& body);
    void handleStreamFinished(bool terminalSeen, bool aborted);
    void handleReplayStarting();
    void saveActiveRun();
    void dropRecord();
    void setBusyValue(bool value);

    KPLlmApi* m_llmApi;
    ChatMessagesModel* m_messages;
    LlmStreamClient* m_streamClient;
    bool m_busy = false;
    // The run's status label, a text per status event: laid out again once per batch at most.
    PacedText m_status;
    QString m_currentRunId;
    StreamedAnswer m_answer;
    RunRecordWriter m_record;
    // False once the followed run's record is dropped, until another run is followed.
    bool m_recordKept = true;
    QStringList m_droppedSteers;
    QJsonObject m_lastStartBody;
    bool m_authRestartDone = false;
    // The start request of the current run has not been answered with its "start" event: a
    // refusal seen meanwhile is the start's own, and steering text waits for the run id.
    bool m_startPending = false;
    QStringList m_queuedSteers;
    // The message of a turn still waiting for its conversation, not yet posted.
    QString m_unsentMessage;
    // Bumped whenever the run followed is let go (stop, switch, reset): a re-send queued for
    // it gives its text back instead of posting it into another conversation.
    quint64 m_followSerial = 0;
    // A 409 gave the run to follow; the attach waits until the stream client has wound down
    // the connection that was refused.
    bool m_attachQueued = false;
    // Bumped by every reset: work begun for the previous account (a queued re-send, a queued
    // attach) is dropped when it comes back.
    quint64 m_generation = 0;
    // Bumped whenever a turn ends (busy turning false): a conversation created for a message
    // whose turn was stopped, switched away or reset meanwhile starts no run.
    quint64 m_turnTicket = 0;
    // The token the stream's last request carried: a 401 of the stream drops only that one.
    QString m_streamToken;
    // The conversation of the run being followed, recorded with it.
    QString m_runConversationId;
    // Runs followed because a start or resume met 409 since the stream last delivered.
    int m_conflictAttaches = 0;
};
