#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

class KPLlmApi;

// Files attached for the next message: read off the GUI thread (local regular files only, at
// most 32 MiB), uploaded to the service, and kept as the service describes them until a
// message takes them.
class ChatAttachments : public QObject
{
    Q_OBJECT

public:
    ChatAttachments(KPLlmApi* llmApi, QObject* parent);

    QVariantList pending() const { return m_pending; }
    bool uploading() const { return m_uploading; }

    void attachFile(const QUrl& fileUrl);
    void remove(int index);
    // The files of `chosen` still pending leave the list and are returned, in their order;
    // ones attached meanwhile stay.
    QVariantList take(const QVariantList& chosen);
    // Sign-out: files being read or uploaded for the previous account are dropped.
    void reset();

    static QJsonArray fileIds(const QVariantList& attachments);

signals:
    void pendingChanged();
    void uploadingChanged();
    void errorOccurred(const QString& message);

private:
    void upload(const QByteArray& bytes, const QString& name, const QString& mimeType);
    void finishUpload(const QJsonObject& answer);
    void setPending(const QVariantList& attachments);
    void setUploading(bool value);

    KPLlmApi* m_llmApi;
    QVariantList m_pending;
    bool m_uploading = false;
    // Bumped by every reset: a read or an upload begun before it is dropped when it ends.
    quint64 m_generation = 0;
};
