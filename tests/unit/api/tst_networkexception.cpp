/*
 * Checks that an exception built from a Qt network error code gives back that code and the
 * matching Russian text. The table-driven test covers the mapping, and the others check that
 * copies, clones and exceptions crossing a QFuture keep the derived type and its text. A base
 * object with no code supplies the general text to compare with.
 */
#include "api/networkexception.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <QtConcurrent>

class TestNetworkException : public QObject
{
    Q_OBJECT

private slots:
    void message_data();
    void message();
    void copiesKeepTheCode();
    void baseHandlerReceivesNetworkText();
    void baseMessage();
};

void TestNetworkException::message_data()
{
    // The code is an int so that a row can carry a value with no enumerator, such as 100;
    // message() casts it to the Qt enum and also checks that the same number comes back out.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Latin "C" opens the first two texts; the rest start with Cyrillic letters.
    QTest::newRow("refused") << 1
                             << QLatin1Char('C') + QStringLiteral("ервер отказал в подключении");
    QTest::newRow("closed") << 2
                            << QLatin1Char('C')
                                       + QStringLiteral("ервер преждевременно разорвал соединение");
    QTest::newRow("timeout") << 4 << QStringLiteral("Время ожидания подключения к серверу истекло");
    QTest::newRow("temporary") << 7
                               << QStringLiteral(
                                          "Соединение было прервано из-за отключения от сети");
    QTest::newRow("session") << 8
                             << QStringLiteral("Соединение было прервано из-за отключения от сети");
    QTest::newRow("proxy timeout, trailing comma")
            << 104 << QStringLiteral("Время ожидания подключения к прокси-серверу истекло,");
    QTest::newRow("403 access denied") << 201 << QStringLiteral("Требуется авторизация");
    QTest::newRow("404 not found") << 203 << QStringLiteral("Контент не был найден на сервере");
    QTest::newRow("401 authentication") << 204 << QStringLiteral("Требуется аутентификация");
    QTest::newRow("gone, small letter")
            << 207 << QStringLiteral("запрошенный ресурс больше не доступен на сервере");
    QTest::newRow("500") << 401 << QStringLiteral("Внутренняя ошибка сервера");
    QTest::newRow("unknown network") << 99 << QStringLiteral("Неизвестная ошибка сети");
    QTest::newRow("resend reads as unknown") << 205 << QStringLiteral("Неизвестная ошибка сети");
    QTest::newRow("invalid operation reads as unknown")
            << 302 << QStringLiteral("Неизвестная ошибка сети");
    QTest::newRow("no error") << 0 << QStringLiteral("Неизвестная ошибка сети");
    QTest::newRow("not in the table") << 100 << QStringLiteral("Неизвестная ошибка сети");
}

void TestNetworkException::message()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    const NetworkException error(static_cast<QNetworkReply::NetworkError>(code));
    QCOMPARE(error.message(), text);
    QCOMPARE(int(error.error()), code);
}

void TestNetworkException::copiesKeepTheCode()
{
    const NetworkException original(QNetworkReply::ContentNotFoundError);
    const NetworkException copy(original);
    QCOMPARE(copy.error(), QNetworkReply::ContentNotFoundError);

    // clone() hands over a raw pointer that the caller must delete, hence the unique_ptr. The
    // pointer has the base type, so the dynamic_cast below is what shows that the copy was not cut
    // down to a KPException.
    std::unique_ptr<KPException> clone(original.clone());
    QCOMPARE(clone->message(), original.message());
    QVERIFY(dynamic_cast<NetworkException*>(clone.get()));

    try {
        // Raised through the base pointer, yet it must arrive as a NetworkException: a plain
        // KPException would slip past the handler below and fail the test.
        clone->raise();
        QFAIL("raise() must throw");
    } catch (const NetworkException& thrown) {
        QCOMPARE(thrown.error(), QNetworkReply::ContentNotFoundError);
    }
}

void TestNetworkException::baseHandlerReceivesNetworkText()
{
    // A failure raised on a pool thread keeps its type through the future.
    QFuture<int> future =
            QtConcurrent::run([]() -> int { throw NetworkException(QNetworkReply::TimeoutError); });
    QString caught;
    // The handler names only the base class; it is chosen, and gives the network text, because the
    // derived object itself reaches it.
    QFuture<int> handled = future.onFailed([&caught](const KPException& error) {
        caught = error.message();
        return 0;
    });
    // The handler writes `caught` by reference, possibly on another thread, so the wait must end
    // before the text is compared and before the local goes out of scope.
    handled.waitForFinished();
    QCOMPARE(caught, QStringLiteral("Время ожидания подключения к серверу истекло"));
}

void TestNetworkException::baseMessage()
{
    QCOMPARE(KPException().message(), QStringLiteral("Неизвестная ошибка"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestNetworkException test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_networkexception.moc"
