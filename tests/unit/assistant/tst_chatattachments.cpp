/*
 * Runs ChatAttachments against a backend started anew for each test. Files go in through
 * attachFile; a test then waits, for at most kHangMs, until either the pending list grows or an
 * error is shown, because uploads finish in the event loop. The requests the backend recorded tell
 * whether a file left the client at all. The client objects live for one test, while the temporary
 * folder is shared by all of them.
 */
#include "assistant/chatattachments.h"
#include "chattest_helpers.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ChatTest;

class TestChatAttachments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void attachmentSizeLimit_data();
    void attachmentSizeLimit();
    void onlyLocalFilesAreAttached_data();
    void onlyLocalFilesAreAttached();
    void removeAttachmentOutOfRangeChangesNothing();
    void takingLeavesTheFilesAttachedMeanwhile();
    void resetDuringAnUploadClearsTheFlag();

private:
    QString writeFile(const QString& name, const QByteArray& content);
    void attachSmallFile(const QString& name, const QByteArray& content);

    Backend m_backend;
    // Handed to m_attachments as a raw pointer, so it has to outlive it: made first in init,
    // released after it in cleanup.
    std::unique_ptr<TestLlmApi> m_api;
    std::unique_ptr<ChatAttachments> m_attachments;
    std::unique_ptr<QSignalSpy> m_errors;
    // Lives as long as the test object, so a file left by one test is still there for the next;
    // writing to the same name replaces its content.
    QTemporaryDir m_files;
};

void TestChatAttachments::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
    QVERIFY(m_files.isValid());
}

void TestChatAttachments::init()
{
    QVERIFY(m_backend.start());
    m_api = makeApi();
    m_attachments = std::make_unique<ChatAttachments>(m_api.get(), nullptr);
    m_errors = spyShownErrors(m_attachments.get(), &ChatAttachments::errorOccurred, m_api.get());
}

void TestChatAttachments::cleanup()
{
    // Requests on their way end while their receivers still exist. Then the spy goes before the
    // objects it watches, the attachments before the API they point to, and the backend last.
    m_backend.settle();
    m_errors.reset();
    m_attachments.reset();
    m_api.reset();
    m_backend.stop();
}

QString TestChatAttachments::writeFile(const QString& name, const QByteArray& content)
{
    QFile file(m_files.filePath(name));
    // QVERIFY returns without a value and cannot stand in a function that returns one, so a failed
    // open gives an empty path and the callers check for it.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return file.fileName();
}

// Writes a file, attaches it and waits until its upload is pending for the next message.
void TestChatAttachments::attachSmallFile(const QString& name, const QByteArray& content)
{
    const QString path = writeFile(name, content);
    QVERIFY(!path.isEmpty());
    // Counted relative to what is already pending, so the helper can be called repeatedly: a
    // second call waits for 2, not 1.
    const qsizetype before = m_attachments->pending().size();
    m_attachments->attachFile(QUrl::fromLocalFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(m_attachments->pending().size(), before + 1, kHangMs);
}

void TestChatAttachments::attachmentSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    // The limit is inclusive: 32 * 1024 * 1024 = 33554432 bytes still pass, 33554433 do not.
    QTest::newRow("exactly 32 MiB") << qint64(33554432) << true;
    QTest::newRow("one byte more") << qint64(33554433) << false;
}

void TestChatAttachments::attachmentSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    QFile file(m_files.filePath(QStringLiteral("big.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sets the length without the test having to build 32 MiB of content in memory.
    QVERIFY(file.resize(size));
    file.close();
    m_attachments->attachFile(QUrl::fromLocalFile(file.fileName()));
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(m_attachments->pending().size(), 1, kHangMs);
        QCOMPARE(m_backend.requests("POST", QStringLiteral("/api/files")).size(), 1);
    } else {
        // The error alone would not show where the file was stopped; the absence of a POST shows
        // that the size is checked before anything is sent.
        QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
        QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Файл слишком большой"));
        QVERIFY(!m_attachments->uploading());
        QCOMPARE(m_backend.requests("POST", QStringLiteral("/api/files")).size(), 0);
    }
    // The folder outlives this test, so the large file is not left in it for the remaining ones.
    file.remove();
}

void TestChatAttachments::onlyLocalFilesAreAttached_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("missing file") << QUrl::fromLocalFile(QStringLiteral("/nonexistent/a.txt"));
    QTest::newRow("a folder") << QUrl::fromLocalFile(QDir::tempPath());
    QTest::newRow("web address") << QUrl(QStringLiteral("https://files.example.net/a.txt"));
    // Has no scheme, so QUrl does not count it as a local file, although the text looks like a
    // path.
    QTest::newRow("relative path") << QUrl(QStringLiteral("a.txt"));
    // Exists and can be opened, but reading it never reaches an end.
    QTest::newRow("a device") << QUrl::fromLocalFile(QStringLiteral("/dev/zero"));
#ifdef Q_OS_UNIX
    // Opening a pipe that no one writes to must not hold the reading thread.
    const QString fifo = m_files.filePath(QStringLiteral("pipe"));
    // mkfifo fails when the name is taken, so a leftover pipe goes first; if there is none, remove
    // just returns false.
    QFile::remove(fifo);
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("a pipe") << QUrl::fromLocalFile(fifo);
#endif
}

void TestChatAttachments::onlyLocalFilesAreAttached()
{
    QFETCH(QUrl, url);
    m_attachments->attachFile(url);
    // Every row ends the same way whatever the reason: one error with the same text, no upload and
    // nothing pending.
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->size(), 1, kHangMs);
    QCOMPARE(m_errors->first().first().toString(), QStringLiteral("Не удалось открыть файл"));
    QCOMPARE(m_backend.requests("POST", QStringLiteral("/api/files")).size(), 0);
    QVERIFY(m_attachments->pending().isEmpty());
}

void TestChatAttachments::removeAttachmentOutOfRangeChangesNothing()
{
    attachSmallFile(QStringLiteral("a.txt"), "a");
    QSignalSpy changed(m_attachments.get(), &ChatAttachments::pendingChanged);
    // With one file pending the only valid index is 0, so -1 and 1 are the nearest wrong ones on
    // either side.
    m_attachments->remove(-1);
    m_attachments->remove(1);
    QCOMPARE(changed.size(), 0);
    m_attachments->remove(0);
    // Also proves that the spy was connected, so the zero above means silence. The signal has to
    // come during remove itself, as nothing waits for it here.
    QCOMPARE(changed.size(), 1);
    QVERIFY(m_attachments->pending().isEmpty());
}

// A message takes the files it was sent with; one uploaded while it waited stays for the next.
void TestChatAttachments::takingLeavesTheFilesAttachedMeanwhile()
{
    attachSmallFile(QStringLiteral("first.txt"), "1");
    // A copy of the list as it is now: the second upload makes pending two entries long while sent
    // keeps one, and take(sent) then leaves only second.txt.
    const QVariantList sent = m_attachments->pending();
    attachSmallFile(QStringLiteral("second.txt"), "2");
    QCOMPARE(ChatAttachments::fileIds(sent).size(), 1);
    m_attachments->take(sent);
    QCOMPARE(m_attachments->pending().size(), 1);
    QCOMPARE(m_attachments->pending().first().toMap().value("name").toString(),
             QStringLiteral("second.txt"));
    QVERIFY(ChatAttachments::fileIds(sent) != ChatAttachments::fileIds(m_attachments->pending()));
}

void TestChatAttachments::resetDuringAnUploadClearsTheFlag()
{
    m_backend.ai().hold(QStringLiteral("/api/files"));
    const QString path = writeFile(QStringLiteral("slow.txt"), "x");
    QVERIFY(!path.isEmpty());
    m_attachments->attachFile(QUrl::fromLocalFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(m_attachments->uploading(), kHangMs);
    // The flag only shows that the client has begun. Waiting for the request to reach the server
    // makes sure there is an answer to hold back when the session is cleared.
    QTRY_COMPARE_WITH_TIMEOUT(m_backend.server().requestsTo(QStringLiteral("/api/files")).size(), 1,
                              kHangMs);
    // As at sign-out: the session goes with every answer on its way, then the files.
    m_api->clearSession();
    m_attachments->reset();
    QVERIFY(!m_attachments->uploading());
    // The held answer is let go only after the reset; the checks are repeated after settling to
    // show that it neither raises the flag again nor adds a file.
    m_backend.ai().release(QStringLiteral("/api/files"));
    m_backend.settle();
    QVERIFY(!m_attachments->uploading());
    QVERIFY(m_attachments->pending().isEmpty());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestChatAttachments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatattachments.moc"
