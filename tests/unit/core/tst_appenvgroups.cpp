/*
 * Checks how AppEnv announces changes: a state property notifies through the signal of one of five
 * groups, and changed is emitted as well. A table of property names and group signals holds the
 * expectation; one test compares it with the meta-object and another writes the properties it
 * lists. GroupSpies counts emissions on the C++ side, while BindingProbe counts how often QML
 * bindings are evaluated. Between them the tests cover the three triggers, which are a property
 * write, a call to notify() and a direct emission of changed. A new state property needs an entry
 * in the table.
 */
#include "core/appenv.h"
#include "differentvalue.h"
#include "platform/memorycredentialstore.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Bare signal names, as QMetaMethod::name() reports them; the "()" needed to look a signal up is
// added where the spies are made. A new group has to be listed here to be spied on and to appear
// in the expected counts.
const QList<QByteArray> groupSignals{"accountChanged", "displayChanged", "selectionChanged",
                                     "figuresChanged", "loadingChanged"};

// The properties with a signal of their own that never fires: they are fixed for the run.
const QSet<QByteArray> fixedProperties{"business", "point", "currency", "versionName",
                                       "versionCode"};

// Read-only properties with a signal of their own, for a change that comes once in a run.
const QHash<QByteArray, QByteArray> ownSignalProperties{
        {"passwordsLoaded", "passwordsLoadedChanged"}};

// The group signal of each state property, as the interface relies on it.
const QHash<QByteArray, QByteArray>& expectedGroups()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const QHash<QByteArray, QByteArray> groups = [] {
        QHash<QByteArray, QByteArray> of;
        // Turns the lists below, which are grouped by signal, into a map from property to signal.
        // insert() replaces an earlier value, so a name listed under two groups would keep the
        // later one without any warning.
        const auto put = [&of](const QByteArray& group, const QList<QByteArray>& names) {
            for (const QByteArray& name : names)
                of.insert(name, group);
        };
        put("accountChanged",
            {"domain", "username", "password", "accountsArray", "domenConfig", "domenConfigFailed",
             "pushConfig", "pushConfigLoaded", "currentNetworkId", "currentPointId"});
        put("displayChanged", {"theme", "likeForLike", "showNotifications", "showTransactions",
                               "showRefunds", "showRemovedPositions", "showOpeningClosing"});
        put("selectionChanged",
            {"selectEntity", "isUsePeriodFilter", "selectedPointsName", "selectedShiftName",
             "selectedPeriodName", "selectedOrderStatusName", "selectedPaymentMethodName",
             "selectedSourceTypeName", "orderAmountFilterEnabled", "orderAmountFilterMin",
             "orderAmountFilterMax", "showPreviousPeriodAmounts", "comparisonPeriodName"});
        put("figuresChanged",
            {"allOrdersCount", "ordersCountKnown", "ordersAmountMin", "ordersAmountMax",
             "ordersAmountRangeInitialized", "selectedSells", "totalSelectedSells",
             "revenueByWaiters", "revenueByClients", "revenueByHours", "topDishes",
             "previousPaymentTypes", "previousPeriodStart", "previousPeriodEnd",
             "previousRevenueByWaiters", "previousRevenueByClients", "previousRevenueByHours"});
        put("loadingChanged",
            {"isLoadingSummary", "isLoadingRevenueByStaff", "isLoadingTopDishes",
             "isLoadingFigures", "isLoadingComparison", "summaryOrdersFailed",
             "summaryPointsFailed", "summaryTopDishesFailed", "comparisonFailed"});
        return of;
    }();
    return groups;
}

// Counts every emission of the group signals and of `changed`.
struct GroupSpies
{
    // Counting starts here, so values written to the object earlier do not show. Create it after
    // the AppEnv it watches and before the step under test.
    explicit GroupSpies(AppEnv* env)
        : changed(env, &AppEnv::changed)
    {
        const QMetaObject* meta = env->metaObject();
        for (const QByteArray& name : groupSignals) {
            // The lookup needs the full signature, hence the added "()". An unknown name gives -1
            // and a spy that records nothing, so a renamed signal shows as a count of 0.
            const int index = meta->indexOfSignal(name + "()");
            // A spy is a QObject and cannot be copied, while QHash needs copyable values, so the
            // map holds shared pointers.
            spies.insert(name, std::make_shared<QSignalSpy>(env, meta->method(index)));
        }
    }

    QHash<QByteArray, int> counts() const
    {
        QHash<QByteArray, int> of;
        for (auto it = spies.cbegin(); it != spies.cend(); ++it)
            of.insert(it.key(), int(it.value()->count()));
        return of;
    }

    // Builds the map to compare with counts(). Groups that should stay silent are in it with 0, so
    // an extra signal fails the comparison as surely as a missing or doubled one: for
    // "figuresChanged" alone it holds that name with 1 and the other four with 0.
    static QHash<QByteArray, int> only(const QList<QByteArray>& fired)
    {
        QHash<QByteArray, int> of;
        for (const QByteArray& name : groupSignals)
            of.insert(name, fired.contains(name) ? 1 : 0);
        return of;
    }

    // Kept out of the map because it is expected along with any group, so the tests check its
    // count separately.
    QSignalSpy changed;
    QHash<QByteArray, std::shared_ptr<QSignalSpy>> spies;
};

// Counts the evaluations of the bindings that name it.
class BindingProbe : public QObject
{
    Q_OBJECT

public:
    // Returns an empty string so that a binding can add the call to its expression without
    // altering the text it produces.
    Q_INVOKABLE QString seen(const QString& binding)
    {
        ++runs[binding];
        return {};
    }

    // A binding that did not run has no entry at all, so comparing the whole map also proves which
    // bindings stayed idle.
    QHash<QString, int> runs;
};

} // namespace

// Lets the flags type travel through a QVariant as a column of test data. The macro has to stand
// at global scope, which is why it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(AppEnv::Groups)

class TestAppEnvGroups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyStatePropertyHasItsGroup();
    void aWriteEmitsItsGroupAndChangedOnly_data();
    void aWriteEmitsItsGroupAndChangedOnly();
    void notifyEmitsTheNamedGroupsThenChangedOnce_data();
    void notifyEmitsTheNamedGroupsThenChangedOnce();
    void changedOnItsOwnReachesEveryGroup();
    void aBindingRunsAgainOnlyForItsGroups();

private:
    MemoryCredentialStore m_credentials;
};

// AppEnv reads its stored values when it is built, so leftovers from another test would change the
// starting point that the binding test spells out in its expected strings.
void TestAppEnvGroups::init()
{
    QSettings settings;
    settings.clear();
    settings.sync();
    m_credentials.clear();
}

// A state property added without a group, or with another one than the interface expects,
// shows here.
void TestAppEnvGroups::everyStatePropertyHasItsGroup()
{
    AppEnv env(&m_credentials, nullptr);
    const QMetaObject* meta = env.metaObject();
    QSet<QByteArray> seen;
    // Starting at propertyOffset() leaves out the properties inherited from QObject, such as
    // objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray name = property.name();
        if (property.isConstant() || fixedProperties.contains(name))
            continue;
        if (ownSignalProperties.contains(name)) {
            QVERIFY2(!property.isWritable(), name);
            QCOMPARE(property.notifySignal().name(), ownSignalProperties.value(name));
            continue;
        }
        QVERIFY2(expectedGroups().contains(name), name);
        QCOMPARE(property.notifySignal().name(), expectedGroups().value(name));
        seen.insert(name);
    }
    const auto expected = expectedGroups().keys();
    // The loop shows that each state property is in the table; this shows the reverse, so a name
    // that stays in the table after its property has gone fails here.
    QCOMPARE(seen, QSet<QByteArray>(expected.cbegin(), expected.cend()));
}

void TestAppEnvGroups::aWriteEmitsItsGroupAndChangedOnly_data()
{
    QTest::addColumn<QByteArray>("name");
    // The order of keys in a QHash can differ from run to run, so they are sorted to keep the rows
    // in a stable order.
    QList<QByteArray> names = expectedGroups().keys();
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : std::as_const(names)) {
        // Written by the native code only; `notify` is what it calls.
        if (name != "totalSelectedSells")
            QTest::newRow(name.constData()) << name;
    }
}

// Writes a value unlike the current one and expects one emission from the property's own group,
// none from the other four and one of changed. For "theme" that means displayChanged once and
// accountChanged not at all. A property of a new type needs a valid, different value from
// differentValue() to get past the first check.
void TestAppEnvGroups::aWriteEmitsItsGroupAndChangedOnly()
{
    QFETCH(QByteArray, name);
    AppEnv env(&m_credentials, nullptr);
    const QVariant other = differentValue(env.property(name));
    QVERIFY(other.isValid());
    GroupSpies spies(&env);

    QVERIFY(env.setProperty(name, other));
    QCOMPARE(env.property(name), other);
    QCOMPARE(spies.counts(), GroupSpies::only({expectedGroups().value(name)}));
    QCOMPARE(spies.changed.count(), 1);
}

void TestAppEnvGroups::notifyEmitsTheNamedGroupsThenChangedOnce_data()
{
    QTest::addColumn<AppEnv::Groups>("groups");
    QTest::addColumn<QList<QByteArray>>("fired");
    // A single enumerator is not of the flags type, and the column accepts just its declared type,
    // so it is wrapped. Joining two with | already gives the flags type.
    QTest::newRow("account") << AppEnv::Groups(AppEnv::Account)
                             << QList<QByteArray>{"accountChanged"};
    QTest::newRow("display") << AppEnv::Groups(AppEnv::Display)
                             << QList<QByteArray>{"displayChanged"};
    QTest::newRow("selection") << AppEnv::Groups(AppEnv::Selection)
                               << QList<QByteArray>{"selectionChanged"};
    QTest::newRow("figures") << AppEnv::Groups(AppEnv::Figures)
                             << QList<QByteArray>{"figuresChanged"};
    QTest::newRow("loading") << AppEnv::Groups(AppEnv::Loading)
                             << QList<QByteArray>{"loadingChanged"};
    QTest::newRow("loading and figures") << (AppEnv::Loading | AppEnv::Figures)
                                         << QList<QByteArray>{"figuresChanged", "loadingChanged"};
    QTest::newRow("all") << AppEnv::Groups(AppEnv::AllGroups) << groupSignals;
    QTest::newRow("none") << AppEnv::Groups() << QList<QByteArray>{};
}

// Nothing is written before notify(), so the signals depend on the flags passed and not on a
// comparison of values. An empty set of flags must emit nothing, not even changed.
void TestAppEnvGroups::notifyEmitsTheNamedGroupsThenChangedOnce()
{
    QFETCH(AppEnv::Groups, groups);
    QFETCH(QList<QByteArray>, fired);
    AppEnv env(&m_credentials, nullptr);
    GroupSpies spies(&env);
    // `changed` comes last: whoever hears it finds every group's bindings up to date.
    bool groupsBeforeChanged = true;
    // Runs inside notify(), at the moment changed is emitted, and looks at the spies as they stand
    // then. For "loading and figures" both counts must already be 1; a group that came after
    // changed would still be at 0 and clear the flag.
    connect(&env, &AppEnv::changed, &env, [&] {
        for (const QByteArray& name : std::as_const(fired))
            groupsBeforeChanged &= spies.spies.value(name)->count() == 1;
    });

    env.notify(groups);
    QCOMPARE(spies.counts(), GroupSpies::only(fired));
    // However many groups are named, changed comes once; with all five it is still 1.
    QCOMPARE(spies.changed.count(), fired.isEmpty() ? 0 : 1);
    QVERIFY(groupsBeforeChanged);
}

// A writer that names no group still brings every binding up to date, as before the groups.
void TestAppEnvGroups::changedOnItsOwnReachesEveryGroup()
{
    // Emitting changed must set off each of the five groups once. The count of changed stays at 1,
    // which shows that groups set off this way do not emit it again.
    AppEnv env(&m_credentials, nullptr);
    GroupSpies spies(&env);
    emit env.changed();
    QCOMPARE(spies.counts(), GroupSpies::only(groupSignals));
    QCOMPARE(spies.changed.count(), 1);
}

// Shows the effect on real QML bindings, which the engine evaluates again when the notify signal
// of a property they read is emitted. The four bindings read from the selection, loading and
// figures groups, and "header" reads from both account and selection.
void TestAppEnvGroups::aBindingRunsAgainOnlyForItsGroups()
{
    AppEnv env(&m_credentials, nullptr);
    BindingProbe probe;
    QQmlEngine engine;
    // Both names must be in the context before create() evaluates the bindings. The objects are
    // declared ahead of the engine and so outlive it, and the bound object, declared last, is
    // destroyed first.
    engine.rootContext()->setContextProperty("env", &env);
    engine.rootContext()->setContextProperty("probe", &probe);
    QQmlComponent component(&engine);
    // "dishes" adds the length of the empty string, which is 0, so that its sum stays a number;
    // adding the string itself would turn the result into text.
    component.setData(R"(
import QtQml
QtObject {
    property var caption: probe.seen("caption") + env.selectedPeriodName
    property var loading: probe.seen("loading") + env.isLoadingSummary
    property var dishes: probe.seen("dishes").length + env.topDishes.length
    property var header: probe.seen("header") + env.domain + env.selectedPointsName
})",
                      QUrl());
    std::unique_ptr<QObject> bound(component.create());
    QVERIFY2(bound, qPrintable(component.errorString()));
    // Creating the object evaluates each binding once, which is the baseline for the steps below.
    const QHash<QString, int> once{{"caption", 1}, {"loading", 1}, {"dishes", 1}, {"header", 1}};
    QCOMPARE(probe.runs, once);

    // Clears the counts, performs the write and returns what ran. The bindings are evaluated
    // during the emission itself, so there is no need to wait for the event loop.
    const auto runsAfter = [&](const std::function<void()>& write) {
        probe.runs.clear();
        write();
        return probe.runs;
    };
    using Runs = QHash<QString, int>;
    // "header" does not read the period name but reads selectedPointsName, which shares the
    // selection signal, so it runs too. A group is the smallest unit of notification, not a single
    // property.
    QCOMPARE(runsAfter([&] { env.setProperty("selectedPeriodName", "Вчера"); }),
             (Runs{{"caption", 1}, {"header", 1}}));
    QCOMPARE(bound->property("caption").toString(), "Вчера");
    QCOMPARE(runsAfter([&] { env.setProperty("isLoadingSummary", false); }),
             (Runs{{"loading", 1}}));
    QCOMPARE(runsAfter([&] {
                 // Assigning the member directly emits nothing, so notify() has to follow, and in
                 // this order, since the bindings read the new value while it runs.
                 env.topDishes = QJsonArray{QJsonObject{{"name", "Латте"}}};
                 env.notify(AppEnv::Figures);
             }),
             (Runs{{"dishes", 1}}));
    QCOMPARE(bound->property("dishes").toInt(), 1);
    // The theme belongs to the display group, from which none of the four bindings reads, so
    // nothing runs.
    QCOMPARE(runsAfter([&] { env.setProperty("theme", "light"); }), Runs());
    QCOMPARE(runsAfter([&] { env.setProperty("domain", "other"); }), (Runs{{"header", 1}}));
    // The empty string from the probe, the new domain "other" and the default points name, joined
    // in the order of the expression.
    QCOMPARE(bound->property("header").toString(), "otherВесь бизнес");
    // The way every write went before the groups.
    QStringList all = runsAfter([&] { emit env.changed(); }).keys();
    // Just the names are compared, because "header" depends on two groups and may run once for
    // each. They are sorted because the keys of a QHash come in no fixed order.
    all.sort();
    QCOMPARE(all, (QStringList{"caption", "dishes", "header", "loading"}));
}

// QCoreApplication is enough here, because the component uses only QtObject from QtQml and draws
// nothing.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAppEnvGroups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appenvgroups.moc"
