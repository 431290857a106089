#include "appcorefixture.h"
#include "differentvalue.h"
#include "entities/order.h"
#include "envstate.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/filteredpointsmodel.h"
#include "models/picklists/filtershiftmodel.h"
#include "models/stock/filteredcategorymodel.h"
#include "models/stock/filterwriteoffmodel.h"
#include "platform/allowedremoteloads.h"
#include "testenvironment.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QMetaProperty>

#include <memory>
#include <vector>

using namespace AppCoreTest;

using namespace EnvState;

namespace {

// Writes a different value into every writable property the walk reaches; returns them.
QVariantHash dirty(AppEnv* env)
{
    QVariantHash written;
    const auto write = [&written](QObject* object, const QString& name,
                                  const QMetaProperty& property) {
        const QVariant other = differentValue(property.read(object));
        if (!property.isWritable() || !other.isValid())
            return;
        QVERIFY2(property.write(object, other), qPrintable(name));
        written.insert(name, other);
    };
    const auto properties = ownProperties(env);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        QObject* held = objectProperty(env, it.value());
        if (!held) {
            write(env, it.key(), it.value());
            continue;
        }
        const auto heldProperties = ownProperties(held);
        for (auto inner = heldProperties.cbegin(); inner != heldProperties.cend(); ++inner)
            write(held, it.key() + "." + inner.key(), inner.value());
    }
    return written;
}

// A payment icon the previous account's orders named.
const QUrl kCafeIcon(QStringLiteral("https://cdn.cafe.example.net/pay/sbp.png"));

// The fake's business with every payment type showing `icon`.
FakeOwnerData withPaymentIcons(FakeOwnerData data, const QUrl& icon)
{
    QJsonArray orders;
    for (const QJsonValue& orderValue : std::as_const(data.orders)) {
        QJsonObject order = orderValue.toObject();
        QJsonArray receipts;
        for (const QJsonValue& receiptValue : order.value("receipts").toArray()) {
            QJsonObject receipt = receiptValue.toObject();
            QJsonArray payments;
            for (const QJsonValue& paymentValue : receipt.value("receiptPayments").toArray()) {
                QJsonObject payment = paymentValue.toObject();
                QJsonObject type = payment.value("paymentType").toObject();
                type.insert("icon_url", icon.toString());
                payment.insert("paymentType", type);
                payments.append(payment);
            }
            receipt.insert("receiptPayments", payments);
            receipts.append(receipt);
        }
        order.insert("receipts", receipts);
        orders.append(order);
    }
    data.orders = orders;
    return data;
}

// The AppEnv property a state entry belongs to.
QString ownerOf(const QString& entry)
{
    return entry.section('.', 0, 0);
}

} // namespace

// One reset for the account scope, walked over every property of AppEnv and of the objects it
// holds, so a property added later cannot be forgotten by it.
class TestAccountScope : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }
    void everyPieceOfStateIsResetOrDeclared_data();
    void everyPieceOfStateIsResetOrDeclared();
    void nothingOfThePreviousAccountIsShownOrApplied_data();
    void nothingOfThePreviousAccountIsShownOrApplied();
    void selectionMadeDuringARefreshIsWhatTheViewShows();
    void overtakenOrdersRefreshStillCallsBack();
    void iconsOfAPageTheGateDroppedStayBarred();

private:
    void signInCafe() { signIn("cafe", "owner@cafe.test", "secret"); }
    // The account's switches as its server answers them, one held off.
    void loadPushSettings()
    {
        CallbackRecorder read;
        m_core->loadPushSettings(read.function());
        QTRY_COMPARE_WITH_TIMEOUT(read.calls(), QStringList{"false"}, kHangMs);
        QVERIFY(m_env->pushConfigLoaded);
        m_env->pushConfig.insert("openCloseChangeNotice", "0");
    }
};

void TestAccountScope::everyPieceOfStateIsResetOrDeclared_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("sign-out") << "sign-out";
    QTest::newRow("removal") << "removal";
    QTest::newRow("switch") << "switch";
}

void TestAccountScope::everyPieceOfStateIsResetOrDeclared()
{
    QFETCH(QString, end);
    signInCafe();
    QVERIFY(settlePool());
    const QString domain = m_env->domain;
    const QString username = m_env->username;
    const QJsonArray saved = m_env->accountsArray;
    QVariantHash dirtied = dirty(m_env);
    QVERIFY(!dirtied.isEmpty());
    // Search texts of every searched view are among what the walk dirtied.
    for (const char* view : {"filteredCategoryModel.searchText", "filterWriteOffModel.searchText",
                             "filteredPointsModel.searchText", "filterShiftModel.searchText",
                             "filterUserModel.searchText", "filterClientModel.searchText",
                             "filterRemainsModel.searchText", "filteredOrdersModel.searchText"})
        QVERIFY2(dirtied.contains(view), view);

    if (end == "sign-out") {
        m_core->logout();
    } else if (end == "removal") {
        // The account removed is the one signed in, and the saved accounts change with it.
        m_env->domain = domain;
        m_env->username = username;
        m_env->accountsArray = saved;
        for (const char* restored : {"domain", "username", "accountsArray"})
            dirtied.remove(restored);
        CallbackRecorder recorder;
        m_core->removeAccount(recorder.function());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls(), QStringList{"false"}, kHangMs);
    } else {
        // The saved accounts gain the next one.
        dirtied.remove("accountsArray");
        signIn("bar", "owner@bar.test", "barpass");
    }
    QVERIFY(settlePool());

    const QStringList& app = AppEnv::appScopedProperties();
    const QStringList& selection = AppEnv::selectionProperties();
    const QVariantHash after = stateOf(m_env);
    // What a fresh start under the same settings shows.
    AppEnv fresh(TestEnvironment::credentialStore(), nullptr);
    const QVariantHash start = stateOf(&fresh);
    QStringList forgotten;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString owner = ownerOf(it.key());
        const bool dirtiedHere = dirtied.contains(it.key());
        if (app.contains(owner) || AppEnv::periodProperties().contains(owner)
            || (end != "switch" && selection.contains(owner))) {
            // Declared to outlive the account (or, over a sign-out, its choice): kept as is.
            if (dirtiedHere && it.value() != dirtied.value(it.key()))
                forgotten.append(it.key() + " (lost)");
            continue;
        }
        const bool reset = end == "switch" ? !dirtiedHere || it.value() != dirtied.value(it.key())
                                           : it.value() == start.value(it.key());
        if (!reset)
            forgotten.append(it.key());
    }
    forgotten.sort();
    QVERIFY2(forgotten.isEmpty(), qPrintable(forgotten.join(", ")));
}

void TestAccountScope::nothingOfThePreviousAccountIsShownOrApplied_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("amount filter") << "amount filter";
    QTest::newRow("category search") << "category search";
    QTest::newRow("write-off search") << "write-off search";
    QTest::newRow("points search") << "points search";
    QTest::newRow("order search") << "order search";
    QTest::newRow("server switches") << "server switches";
    QTest::newRow("payment icons let through") << "payment icons let through";
}

// After a switch of account, a holder of the previous account's state shows and applies
// nothing of it: the next account's rows all show.
void TestAccountScope::nothingOfThePreviousAccountIsShownOrApplied()
{
    QFETCH(QString, holder);
    signInCafe();
    QVERIFY(settlePool());
    const QString nothing = QStringLiteral("nothing matches this");
    if (holder == "amount filter")
        m_core->aplySelectedFilters(1, 2, true);
    else if (holder == "category search")
        m_env->filteredCategoryModel->filterByName(nothing);
    else if (holder == "write-off search")
        m_env->filterWriteOffModel->filterByName(nothing);
    else if (holder == "points search")
        m_env->filteredPointsModel->filterBySearch(nothing);
    else if (holder == "order search")
        m_env->filteredOrdersModel->filterBySearch(nothing);
    else if (holder == "payment icons let through")
        AllowedRemoteLoads::allow(kCafeIcon);
    else
        loadPushSettings();

    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* view : std::initializer_list<QAbstractItemModel*>{
                 m_env->filteredCategoryModel, m_env->filteredPointsModel,
                 m_env->filteredOrdersModel, m_env->filterWriteOffModel})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
                view, QAbstractItemModelTester::FailureReportingMode::QtTest));
    signIn("bar", "owner@bar.test", "barpass");
    QVERIFY(settlePool());
    QVERIFY(m_env->orderModel->rowCount() > 0);
    QCOMPARE(m_env->filteredOrdersModel->rowCount(), m_env->orderModel->rowCount());
    QVERIFY(m_env->pointModel->rowCount() > 0);
    QCOMPARE(m_env->filteredPointsModel->rowCount(), m_env->pointModel->rowCount());
    QCOMPARE(m_env->filteredCategoryModel->rowCount(),
             m_env->filteredCategoryModel->sourceModel()->rowCount());
    QVERIFY(m_env->filterWriteOffModel->searchText().isEmpty());
    QVERIFY(!m_env->orderAmountFilterEnabled);
    QVERIFY(m_env->pushConfig.isEmpty());
    QVERIFY(!m_env->pushConfigLoaded);
    QVERIFY(!AllowedRemoteLoads::allows(kCafeIcon));
}

// Choosing the whole business while a full refresh is on its way: when both have ended, the
// view shows the whole business.
void TestAccountScope::selectionMadeDuringARefreshIsWhatTheViewShows()
{
    signInCafe();
    const QString chosen = m_env->pointModel->firstPoint()->uuid;
    selectPoint(chosen);
    QVERIFY(settlePool());

    m_fake.setFault("GET", kNolva + "/points", FakeFault::held());
    RefreshWatch watch(m_core, m_fake);
    m_core->update();
    QTRY_VERIFY_WITH_TIMEOUT(m_fake.heldCount() == 1, kHangMs);
    m_fake.clearFaults();
    m_core->selectedBusiness();
    m_fake.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(watch.finished, 1, kHangMs);
    QVERIFY(settlePool());
    QAbstractItemModelTester tester(m_env->filteredOrdersModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Page 1 holds the orders of more than the point chosen before, and the view shows them all.
    bool otherPoint = false;
    for (int row = 0; row < m_env->orderModel->rowCount(); ++row)
        otherPoint |= m_env->orderModel->at(row)->pointUuid != chosen;
    QVERIFY(otherPoint);
    QCOMPARE(m_env->filteredOrdersModel->rowCount(), m_env->orderModel->rowCount());
}

// A tapped order notification refreshes page 1; a newer page 1 overtakes it, and the tap
// still hears back.
void TestAccountScope::overtakenOrdersRefreshStillCallsBack()
{
    signInCafe();
    QVERIFY(settlePool());
    CallbackRecorder recorder;
    m_core->refreshOrdersInfo(recorder.function());
    m_core->updatePageService.updateOrdersPage();
    // Without data: the newer page 1 applies, this one's answer does not.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls(), QStringList{"-"}, kHangMs);
    QVERIFY(settlePool());
    QVERIFY(m_env->orderModel->rowCount() > 0);
}

// The payment icons of a page the gate dropped are let through nowhere; those of the page it
// took are, once its rows are shown.
void TestAccountScope::iconsOfAPageTheGateDroppedStayBarred()
{
    const QUrl dropped(QStringLiteral("https://cdn.example.net/pay/dropped.svg"));
    const QUrl taken(QStringLiteral("https://cdn.example.net/pay/taken.svg"));
    const FakeOwnerData plain = m_fake.data();
    m_fake.setData(withPaymentIcons(plain, dropped));
    signInCafe();
    QVERIFY(settlePool());
    AllowedRemoteLoads::clear();

    m_fake.setFault("GET", kNolva + "/orders",
                    FakeFault::whereQueryHas(FakeFault::held(), "per-page=20"));
    m_core->updatePageService.updateOrdersPage();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    m_fake.setData(withPaymentIcons(plain, taken));
    m_core->updatePageService.updateOrdersPage();
    QVERIFY(settlePoolBut(1));
    m_fake.releaseHeld();
    QVERIFY(settlePool());

    QVERIFY(m_env->orderModel->rowCount() > 0);
    QVERIFY(AllowedRemoteLoads::allows(taken));
    QVERIFY(!AllowedRemoteLoads::allows(dropped));
    m_fake.setData(plain);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAccountScope test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountscope.moc"
