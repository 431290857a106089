/*
 * Checks a credential store that stands in front of another one and queues reads of several
 * passwords until release(), while writes, removals and single reads pass through at once. The
 * tests give it an in-memory store, or one that waits to be told to answer, and look at the
 * callbacks as well as at what reached the inner store. The inner store is declared first, so it
 * outlives the wrapper that was given its address.
 */
#include "latecredentialstore.h"
#include "platform/deferredcredentialstore.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace {

using Account = CredentialStore::Account;

} // namespace

// Reads held back until the release, everything else at once.
class TestDeferredCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void readsWaitForTheReleaseInTheirOrder();
    void writesAndSingleReadsGoThroughAtOnce();
    void readForAGoneObjectIsNeverAsked();
};

void TestDeferredCredentialStore::readsWaitForTheReleaseInTheirOrder()
{
    MemoryCredentialStore inner;
    inner.writePassword("demo", "a@example.org", "one");
    DeferredCredentialStore store(&inner);
    QObject context;
    QStringList answers;
    store.readPasswords({{"demo", "a@example.org"}}, &context,
                        [&answers](const CredentialStore::Passwords& passwords) {
                            answers.append("first:" + passwords.value({"demo", "a@example.org"}));
                        });
    store.readPasswords({{"demo", "b@example.org"}}, &context,
                        [&answers](const CredentialStore::Passwords& passwords) {
                            answers.append("second:" + passwords.value({"demo", "b@example.org"}));
                        });
    QVERIFY(answers.isEmpty());
    QVERIFY(!store.released());

    store.release();
    // The inner store answers within the call, so both callbacks have run when release() returns.
    // An account without a password still gets its answer.
    QCOMPARE(answers, (QStringList{"first:one", "second:"}));
    // The first release emptied the queue, so a second one repeats nothing.
    store.release();
    QCOMPARE(answers.size(), 2);
    // Once released, a read goes straight to the store.
    store.readPasswords({{"demo", "a@example.org"}}, &context,
                        [&answers](const CredentialStore::Passwords&) { answers.append("third"); });
    QCOMPARE(answers.size(), 3);
}

void TestDeferredCredentialStore::writesAndSingleReadsGoThroughAtOnce()
{
    MemoryCredentialStore inner;
    DeferredCredentialStore store(&inner);
    store.writePassword("demo", "a@example.org", "one");
    store.writePassword("other", "b@example.org", "two");
    QCOMPARE(inner.entries().value({"demo", "a@example.org"}), QStringLiteral("one"));
    QCOMPARE(store.readPassword("other", "b@example.org"), QStringLiteral("two"));
    store.removePassword("other", "b@example.org");
    QCOMPARE(inner.entries().size(), 1);
    // Passing writes and single reads through does not count as a release.
    QVERIFY(!store.released());
}

void TestDeferredCredentialStore::readForAGoneObjectIsNeverAsked()
{
    LateCredentialStore inner;
    DeferredCredentialStore store(&inner);
    int answered = 0;
    // Held by pointer so that this context can be destroyed between the read and the release.
    auto gone = std::make_unique<QObject>();
    QObject kept;
    store.readPasswords({{"demo", "a@example.org"}}, gone.get(),
                        [&answered](const CredentialStore::Passwords&) { ++answered; });
    store.readPasswords({{"demo", "a@example.org"}}, &kept,
                        [&answered](const CredentialStore::Passwords&) { ++answered; });
    gone.reset();
    store.release();
    // Two reads were queued but one was passed on: the dead context drops the read itself, not
    // just its callback.
    QCOMPARE(inner.readsAsked(), 1);
    // The inner store keeps its answer back until this call, so the count rises here and not at
    // the release.
    inner.answer();
    QCOMPARE(answered, 1);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestDeferredCredentialStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_deferredcredentialstore.moc"
