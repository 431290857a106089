#include "analytics/paymenticon.h"

#include <QTest>

class TestPaymentIcon : public QObject
{
    Q_OBJECT

private slots:
    void addressOrKindIcon_data();
    void addressOrKindIcon();
};

void TestPaymentIcon::addressOrKindIcon_data()
{
    QTest::addColumn<QString>("iconUrl");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");

    const QString cash = QStringLiteral("qrc:/icons/payments/wallet-pay.svg");
    const QString card = QStringLiteral("qrc:/icons/payments/card-pay.svg");
    const QString https = QStringLiteral("https://cdn.example.net/pay/sbp.svg?v=2");
    QTest::newRow("secure web address") << https << "cashless" << https;
    QTest::newRow("upper-case scheme") << "HTTPS://cdn.example.net/a.svg"
                                       << "cash"
                                       << "HTTPS://cdn.example.net/a.svg";
    QTest::newRow("resource") << "qrc:/icons/payments/sbp.svg"
                              << "cash"
                              << "qrc:/icons/payments/sbp.svg";
    QTest::newRow("empty, cash") << ""
                                 << "cash" << cash;
    QTest::newRow("empty, cashless") << ""
                                     << "cashless" << card;
    QTest::newRow("empty, bonus") << ""
                                  << "bonus" << card;
    QTest::newRow("empty, no type") << ""
                                    << "" << card;
    QTest::newRow("plain http") << "http://cdn.example.net/a.svg"
                                << "cash" << cash;
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "cashless" << card;
    QTest::newRow("script") << "javascript:alert(1)"
                            << "cash" << cash;
    QTest::newRow("data") << "data:image/svg+xml;base64,PHN2Zz4="
                          << "cashless" << card;
    QTest::newRow("no scheme") << "//cdn.example.net/a.svg"
                               << "cashless" << card;
    QTest::newRow("relative path") << "icons/a.svg"
                                   << "cash" << cash;
    QTest::newRow("secure without host") << "https:///a.svg"
                                         << "cashless" << card;
    QTest::newRow("resource without path") << "qrc:"
                                           << "cashless" << card;
    QTest::newRow("leading blank") << " https://cdn.example.net/a.svg"
                                   << "cash" << cash;
    QTest::newRow("not an address") << "https://exa mple.net/a.svg"
                                    << "cashless" << card;
}

void TestPaymentIcon::addressOrKindIcon()
{
    QFETCH(QString, iconUrl);
    QFETCH(QString, type);
    QFETCH(QString, shown);
    QCOMPARE(PaymentIcon::of(iconUrl, type), shown);
    const QJsonObject paymentType{{"icon_url", iconUrl}, {"type", type}};
    QCOMPARE(PaymentIcon::of(paymentType), shown);
}

QTEST_GUILESS_MAIN(TestPaymentIcon)
#include "tst_paymenticon.moc"
