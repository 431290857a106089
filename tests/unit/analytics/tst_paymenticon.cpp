/*
 * Checks which icon address a payment ends up with: the given one if it is a complete https or qrc
 * address, otherwise a built-in icon chosen by the kind of payment. Every row goes through the
 * plain lookup and through the calls that also register the address for loading. The list of
 * allowed loads is shared static state, so it is cleared before each row and between the steps of
 * a row.
 */
#include "analytics/paymenticon.h"
#include "platform/allowedremoteloads.h"

#include <QTest>

class TestPaymentIcon : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before every data row, so an address allowed by one row cannot decide
    // the outcome of the next.
    void init() { AllowedRemoteLoads::clear(); }
    void addressOrKindIcon_data();
    void addressOrKindIcon();
};

void TestPaymentIcon::addressOrKindIcon_data()
{
    QTest::addColumn<QString>("iconUrl");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    // The address given is one the interface loads from the network.
    QTest::addColumn<bool>("loaded");

    const QString cash = QStringLiteral("qrc:/icons/payments/wallet-pay.svg");
    // The fallback for everything but cash: the bonus row and the row with no type expect it too.
    const QString card = QStringLiteral("qrc:/icons/payments/card-pay.svg");
    const QString https = QStringLiteral("https://cdn.example.net/pay/sbp.svg?v=2");
    QTest::newRow("secure web address") << https << "cashless" << https << true;
    // The scheme is matched without regard to case, and the address is passed on as it was
    // written, not lowered.
    QTest::newRow("upper-case scheme") << "HTTPS://cdn.example.net/a.svg"
                                       << "cash"
                                       << "HTTPS://cdn.example.net/a.svg" << true;
    // Shown but not "loaded": a resource comes from the program itself and needs no leave to use
    // the network.
    QTest::newRow("resource") << "qrc:/icons/payments/sbp.svg"
                              << "cash"
                              << "qrc:/icons/payments/sbp.svg" << false;
    QTest::newRow("empty, cash") << ""
                                 << "cash" << cash << false;
    QTest::newRow("empty, cashless") << ""
                                     << "cashless" << card << false;
    QTest::newRow("empty, bonus") << ""
                                  << "bonus" << card << false;
    QTest::newRow("empty, no type") << ""
                                    << "" << card << false;
    QTest::newRow("plain http") << "http://cdn.example.net/a.svg"
                                << "cash" << cash << false;
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "cashless" << card << false;
    QTest::newRow("script") << "javascript:alert(1)"
                            << "cash" << cash << false;
    QTest::newRow("data") << "data:image/svg+xml;base64,PHN2Zz4="
                          << "cashless" << card << false;
    QTest::newRow("no scheme") << "//cdn.example.net/a.svg"
                               << "cashless" << card << false;
    QTest::newRow("relative path") << "icons/a.svg"
                                   << "cash" << cash << false;
    // Three slashes leave the host empty, so the right scheme alone is not enough.
    QTest::newRow("secure without host") << "https:///a.svg"
                                         << "cashless" << card << false;
    QTest::newRow("resource without path") << "qrc:"
                                           << "cashless" << card << false;
    // The address is not trimmed: one blank in front is enough to get the fallback icon.
    QTest::newRow("leading blank") << " https://cdn.example.net/a.svg"
                                   << "cash" << cash << false;
    QTest::newRow("not an address") << "https://exa mple.net/a.svg"
                                    << "cashless" << card << false;
}

void TestPaymentIcon::addressOrKindIcon()
{
    QFETCH(QString, iconUrl);
    QFETCH(QString, type);
    QFETCH(QString, shown);
    QFETCH(bool, loaded);
    // Worked out for rows not yet shown, an icon lets nothing through.
    QCOMPARE(PaymentIcon::of(iconUrl, type), shown);
    // The overload for a payment type object reads these two keys and must agree with the one that
    // takes two strings.
    const QJsonObject paymentType{{"icon_url", iconUrl}, {"type", type}};
    QCOMPARE(PaymentIcon::of(paymentType), shown);
    QVERIFY(!AllowedRemoteLoads::allows(QUrl(iconUrl)));
    // The engine's network guard lets through the addresses shown, and only those.
    PaymentIcon::allowLoads({PaymentIcon::of(iconUrl, type)});
    // In a fallback row the list was given the built-in icon, so the refused address must still be
    // refused.
    QCOMPARE(AllowedRemoteLoads::allows(QUrl(iconUrl)), loaded);
    // Emptied so that the next check rests on shown() alone, which has to return the icon and
    // allow its load in one call.
    AllowedRemoteLoads::clear();
    QCOMPARE(PaymentIcon::shown(iconUrl, type), shown);
    QCOMPARE(AllowedRemoteLoads::allows(QUrl(iconUrl)), loaded);
    AllowedRemoteLoads::clear();
    QCOMPARE(PaymentIcon::shown(paymentType), shown);
    // Asks about the address shown, not the one given. For fallback rows that is a qrc address,
    // which must not enter the list of network loads.
    QCOMPARE(AllowedRemoteLoads::allows(QUrl(shown)), loaded);
}

QTEST_GUILESS_MAIN(TestPaymentIcon)
#include "tst_paymenticon.moc"
