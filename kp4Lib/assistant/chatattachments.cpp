#include "assistant/chatattachments.h"

#include "api/asynchttpreply.h"
#include "api/kpexception.h"
#include "assistant/kpllmapi.h"
#include "assistant/serviceanswer.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QtConcurrent>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kMaxAttachmentBytes = 33554432;

// A file picked for attaching, as read on a pool thread.
struct AttachmentRead
{
    enum Outcome { Read, CannotOpen, TooLarge };
    Outcome outcome = CannotOpen;
    QByteArray bytes;
    QString mimeType;
};

// Opens `path` for reading only when it is a regular file, judged on the opened file itself,
// so nothing swapped in between the check and the open (a FIFO, a device) is read. The open
// does not wait for a writer: a FIFO would hold the opening thread until one came.
bool openRegularFile(const QString& path, QFile& file)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
#endif
}

// Only regular files: a device or a pipe could block the reading thread or never end.
AttachmentRead readAttachment(const QString& path, const QString& name)
{
    AttachmentRead result;
    QFile file;
    if (!openRegularFile(path, file))
        return result;
    if (file.size() > kMaxAttachmentBytes) {
        result.outcome = AttachmentRead::TooLarge;
        return result;
    }
    // One byte more than allowed tells a file that grew since its size was read.
    result.bytes = file.read(kMaxAttachmentBytes + 1);
    if (result.bytes.size() > kMaxAttachmentBytes) {
        result.outcome = AttachmentRead::TooLarge;
        result.bytes.clear();
        return result;
    }
    if (file.error() != QFileDevice::NoError)
        return result;
    result.outcome = AttachmentRead::Read;
    result.mimeType = QMimeDatabase().mimeTypeForFileNameAndData(name, result.bytes).name();
    return result;
}

} // namespace

ChatAttachments::ChatAttachments(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
{}

void ChatAttachments::attachFile(const QUrl& fileUrl)
{
    // Only files on this machine: a remote or custom URL is never fetched from here.
    if (!fileUrl.isLocalFile()) {
        emit errorOccurred(tr("Не удалось открыть файл"));
        return;
    }
    const QString path = fileUrl.toLocalFile();
    QString name = fileUrl.fileName(QUrl::FullyDecoded);
    if (name.isEmpty())
        name = QStringLiteral("attachment");
    const quint64 generation = m_generation;
    // A watcher rather than a continuation: it goes with this object, so a read that ends
    // after it is simply dropped.
    auto* watcher = new QFutureWatcher<AttachmentRead>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, name, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return; // read for an account that has signed out since
        const AttachmentRead read = watcher->result();
        if (read.outcome == AttachmentRead::CannotOpen)
            emit errorOccurred(tr("Не удалось открыть файл"));
        else if (read.outcome == AttachmentRead::TooLarge)
            emit errorOccurred(tr("Файл слишком большой"));
        else
            upload(read.bytes, name, read.mimeType);
    });
    // On the request pool: the global pool also splits the painting of large areas, which
    // would wait behind a slow disk.
    watcher->setFuture(QtConcurrent::run(AsyncHttpReply::pool(),
                                         [path, name] { return readAttachment(path, name); }));
}

void ChatAttachments::upload(const QByteArray& bytes, const QString& name, const QString& mimeType)
{
    setUploading(true);
    const quint64 generation = m_generation;
    m_llmApi->uploadFile(bytes, name, mimeType)
            .then(this, [this](const QJsonObject& answer) { finishUpload(answer); })
            .onFailed(this,
                      [this](const KPException& failure) {
                          setUploading(false);
                          if (ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                              emit errorOccurred(failure.message());
                      })
            .onCanceled(this, [this, generation] {
                if (generation == m_generation)
                    setUploading(false);
            });
}

void ChatAttachments::finishUpload(const QJsonObject& answer)
{
    setUploading(false);
    if (!ServiceAnswer::succeeded(answer)) {
        const QJsonValue error = answer.value(QLatin1String("error"));
        emit errorOccurred(
                error.isString()
                        ? error.toString()
                        : tr("Не удалось загрузить файл (%1)").arg(ServiceAnswer::status(answer)));
        return;
    }
    QJsonObject file = answer;
    file.remove(QLatin1String("_status"));
    m_pending.append(file.toVariantMap());
    emit pendingChanged();
}

void ChatAttachments::remove(int index)
{
    if (index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    emit pendingChanged();
}

QVariantList ChatAttachments::take(const QVariantList& chosen)
{
    QVariantList remaining = m_pending;
    QVariantList taken;
    for (const QVariant& attachment : chosen) {
        if (remaining.removeOne(attachment))
            taken.append(attachment);
    }
    setPending(remaining);
    return taken;
}

void ChatAttachments::reset()
{
    ++m_generation;
    setPending({});
    // The upload in flight was cancelled with the session; nothing else would clear the flag.
    setUploading(false);
}

QJsonArray ChatAttachments::fileIds(const QVariantList& attachments)
{
    QJsonArray ids;
    for (const QVariant& attachment : attachments)
        ids.append(attachment.toMap().value(QStringLiteral("fileId")).toString());
    return ids;
}

void ChatAttachments::setPending(const QVariantList& attachments)
{
    m_pending = attachments;
    emit pendingChanged();
}

void ChatAttachments::setUploading(bool value)
{
    m_uploading = value;
    emit uploadingChanged();
}
