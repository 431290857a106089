/*
 * Runs AppEnv against real QSettings and an in-memory credential store, checking the values a
 * fresh object holds, what its constructor reads and migrates, what save() and saveSettings()
 * write, and when changed is emitted. A test that needs earlier state puts it in the settings or
 * the store before it builds AppEnv, because stored values are picked up at construction. Results
 * are then read from the object, from a new QSettings, from the raw settings file or from a second
 * AppEnv that stands for the next start. The settings and the store outlive a single test, so
 * init() empties both before each one.
 */
#include "core/appenv.h"
#include "platform/memorycredentialstore.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

namespace {

using Account = MemoryCredentialStore::Account;

// Text that does not parse, or whose top level is not an array, gives an empty array and no error,
// so a slip in a literal shows up only as a failed comparison in the test that uses it.
QJsonArray array(const char* json)
{
    return QJsonDocument::fromJson(json).array();
}

// Returns the settings file as raw bytes, so that a test can search for text anywhere in it and
// not just under the keys it knows. A file that cannot be opened gives empty bytes, in which no
// search finds anything.
QByteArray settingsFileBytes()
{
    QSettings settings;
    // QSettings objects on the same file share their pending changes within a process, so syncing
    // this one also writes out what AppEnv or a test has set through another.
    settings.sync();
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration. The class has
// Q_OBJECT and is declared in a .cpp file, which is why the generated moc file is included at the
// end.
class TestAppEnv : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartDefaults();
    void readOnlyValuesAreFixed();
    void storedKeysAreReadWithTheirTypes();
    // Qt Test pairs a test with its table by the _data suffix and does not run the table as a
    // test, so the two names have to change together.
    void accountsArrayThatIsNotAnArray_data();
    void accountsArrayThatIsNotAnArray();
    void passwordsComeFromTheCredentialStore();
    void passwordsLeftInSettingsMoveToTheCredentialStore();
    void saveWritesTheAccountKeys();
    void saveDropsCredentialsThatNoAccountClaims();
    void saveAfterSignOutKeepsSavedAccounts();
    void saveSettingsWritesTheDisplayKeys();
    void writeOfAnEqualValueEmitsNothing_data();
    void writeOfAnEqualValueEmitsNothing();

private:
    // Kept out of the slots section so that Qt Test does not run it as a test; the tests that need
    // it call it first.
    void storeTwoAccountsSignedInToTheFirst();

    // Each AppEnv gets a pointer to this store. The AppEnv objects are locals of the tests, so the
    // store outlives them and can be inspected after a save or handed to the next one.
    MemoryCredentialStore m_credentials;
};

// What an earlier run left: two saved accounts with their passwords, signed in to "demo".
void TestAppEnv::storeTwoAccountsSignedInToTheFirst()
{
    // Passwords are keyed by domain and username together, so these pairs have to match the
    // entries of accountsArray below for AppEnv to find them.
    m_credentials.writePassword("demo", "owner@example.org", "one");
    m_credentials.writePassword("other", "boss@example.org", "two");
    {
        // The block ends the life of this QSettings, which writes its changes out on destruction,
        // before the caller builds an AppEnv.
        QSettings settings;
        settings.setValue("domain", "demo");
        settings.setValue("username", "owner@example.org");
        settings.setValue("accountsArray", R"([{"domain":"demo","username":"owner@example.org"},)"
                                           R"({"domain":"other","username":"boss@example.org"}])");
    }
}

// Called by Qt Test before each test function and each data row. A "domain" left by one test would
// otherwise be read by the next AppEnv and upset the checks on defaults.
void TestAppEnv::init()
{
    QSettings settings;
    settings.clear();
    // Writes the removal to disk at once, so that a direct read of the file agrees with what
    // QSettings reports.
    settings.sync();
    m_credentials.clear();
}

// With no settings and no credentials, each value here is the fallback that AppEnv chooses itself.
// A default changed in AppEnv has to be changed here as well.
void TestAppEnv::firstStartDefaults()
{
    // The default period is built from the current day, so the checks on it need this date and the
    // construction below to fall on the same day.
    const QDate today = QDate::currentDate();
    AppEnv env(&m_credentials, nullptr);
    QVERIFY(env.business);
    QVERIFY(env.point);
    // Neither object has a QObject parent, so deletion through the parent tree does not cover
    // them.
    QCOMPARE(env.business->parent(), nullptr);
    QCOMPARE(env.point->parent(), nullptr);
    QCOMPARE(env.currency, QStringLiteral("₽"));
    QCOMPARE(env.domain, QString());
    QCOMPARE(env.username, QString());
    QCOMPARE(env.password, QString());
    QCOMPARE(env.theme, QStringLiteral("dark"));
    QCOMPARE(env.selectEntity, QStringLiteral("business"));
    QVERIFY(env.accountsArray.isEmpty());
    QVERIFY(env.domenConfig.isEmpty());
    QVERIFY(env.pushConfig.isEmpty());
    QVERIFY(env.selectedPointUuids.isEmpty());
    QCOMPARE(env.isUsePeriodFilter, true);
    // The default period covers the whole current day, from 00:00:00.000 to 23:59:59.999.
    QCOMPARE(env.periodStart, QDateTime(today, QTime(0, 0)));
    QCOMPARE(env.periodEnd, QDateTime(today, QTime(23, 59, 59, 999)));
    // Held with the offset in force, as every instant the day code makes.
    QVERIFY(env.periodStart.timeSpec() != Qt::LocalTime);
    // Comparing two QDateTime values compares instants, so the period checks above would pass for
    // a local-time value too. Midnight at +03:00, for one, equals 21:00 UTC of the day before. The
    // way the value is held therefore needs checks of its own.
    QCOMPARE(env.periodStart.offsetFromUtc(), QDateTime(today, QTime(0, 0)).offsetFromUtc());
    QVERIFY(env.selectedShiftUuids.isEmpty());
    QVERIFY(env.selectedPaymentStatusKeys.isEmpty());
    QVERIFY(env.selectedPaymentMethodKeys.isEmpty());
    QCOMPARE(env.orderAmountFilterEnabled, false);
    QCOMPARE(env.orderAmountFilterMin, 0);
    QCOMPARE(env.orderAmountFilterMax, 0);
    QVERIFY(env.selectedSourceTypeKeys.isEmpty());
    QVERIFY(env.selectedUserIds.isEmpty());
    QVERIFY(env.selectedClientUuids.isEmpty());
    QCOMPARE(env.selectedPointsName, QStringLiteral("Весь бизнес"));
    QCOMPARE(env.selectedShiftName, QString());
    QCOMPARE(env.selectedPeriodName, QStringLiteral("Сегодня"));
    QCOMPARE(env.selectedOrderStatusName, QString());
    QCOMPARE(env.selectedPaymentMethodName, QString());
    QCOMPARE(env.selectedSourceTypeName, QString());
    QCOMPARE(env.allOrdersCount, 0);
    QCOMPARE(env.ordersAmountMin, 0);
    QCOMPARE(env.ordersAmountMax, 0);
    QCOMPARE(env.ordersAmountRangeInitialized, false);
    QCOMPARE(env.currentNetworkId, 0);
    QCOMPARE(env.currentPointId, 0);
    QCOMPARE(env.likeForLike, false);
    QCOMPARE(env.showPreviousPeriodAmounts, false);
    QCOMPARE(env.showNotifications, false);
    QCOMPARE(env.showTransactions, false);
    QCOMPARE(env.showRefunds, false);
    QCOMPARE(env.showRemovedPositions, false);
    QCOMPARE(env.showOpeningClosing, false);
    QVERIFY(env.selectedSells.isEmpty());
    QCOMPARE(env.totalSelectedSells, 0);
    QVERIFY(env.revenueByWaiters.isEmpty());
    QVERIFY(env.revenueByClients.isEmpty());
    QVERIFY(env.revenueByHours.isEmpty());
    QVERIFY(env.topDishes.isEmpty());
    QVERIFY(env.previousPaymentTypes.isEmpty());
    // The comparison period has no default: both ends are invalid dates until something sets them,
    // unlike the main period, which starts as today.
    QVERIFY(!env.previousPeriodStart.isValid());
    QVERIFY(!env.previousPeriodEnd.isValid());
    QCOMPARE(env.comparisonPeriodName, QString());
    QVERIFY(env.previousRevenueByWaiters.isEmpty());
    QVERIFY(env.previousRevenueByClients.isEmpty());
    QVERIFY(env.previousRevenueByHours.isEmpty());
    // The loading flags start as true, so a fresh object reads as still loading and not as loaded
    // with nothing in it.
    QCOMPARE(env.isLoadingSummary, true);
    QCOMPARE(env.isLoadingRevenueByStaff, true);
    QCOMPARE(env.isLoadingTopDishes, true);
    // Nothing was written on a first start.
    QVERIFY(QSettings().allKeys().isEmpty());
}

// The version name and code are set on the application first, because AppEnv takes them at
// construction. Moving the application version to 9.9.9 afterwards must leave 1.2.0 in the object.
void TestAppEnv::readOnlyValuesAreFixed()
{
    QCoreApplication::instance()->setProperty("VERSION_CODE", QStringLiteral("154"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.0"));
    AppEnv env(&m_credentials, nullptr);
    QCOMPARE(env.versionName, QStringLiteral("1.2.0"));
    QCOMPARE(env.versionCode, QStringLiteral("154"));
    for (const char* name : {"business", "point", "currency", "versionName", "versionCode"}) {
        const QMetaProperty property =
                env.metaObject()->property(env.metaObject()->indexOfProperty(name));
        // An unknown name gives index -1 and an invalid property, which also reports itself as not
        // writable. Without this check a renamed property would pass the next one unnoticed.
        QVERIFY2(property.isValid(), name);
        QVERIFY2(!property.isWritable(), name);
    }
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
    QCOMPARE(env.property("versionName").toString(), QStringLiteral("1.2.0"));
}

// Settings may hand a value back as text, so some keys are stored as strings on purpose:
// currentPointId as "34" has to arrive as the integer 34 and showNotifications as "true" has to
// arrive as a bool.
void TestAppEnv::storedKeysAreReadWithTheirTypes()
{
    {
        QSettings settings;
        settings.setValue("domain", "demo");
        settings.setValue("username", "owner@example.org");
        settings.setValue("theme", "light");
        settings.setValue("currentNetworkId", 12);
        settings.setValue("currentPointId", "34");
        settings.setValue("likeForLike", true);
        settings.setValue("showNotifications", "true");
        settings.setValue("showTransactions", true);
        settings.setValue("showRefunds", false);
        settings.setValue("showRemovedPositions", true);
        settings.setValue("showOpeningClosing", true);
        settings.setValue("accountsArray",
                          R"([{"domain":"demo","username":"owner@example.org","theme":"light",)"
                          R"("currentNetworkId":12,"currentPointId":34}])");
    }
    AppEnv env(&m_credentials, nullptr);
    QCOMPARE(env.domain, QStringLiteral("demo"));
    QCOMPARE(env.username, QStringLiteral("owner@example.org"));
    QCOMPARE(env.theme, QStringLiteral("light"));
    QCOMPARE(env.currentNetworkId, 12);
    QCOMPARE(env.currentPointId, 34);
    QCOMPARE(env.likeForLike, true);
    QCOMPARE(env.showNotifications, true);
    QCOMPARE(env.showTransactions, true);
    QCOMPARE(env.showRefunds, false);
    QCOMPARE(env.showRemovedPositions, true);
    QCOMPARE(env.showOpeningClosing, true);
    QCOMPARE(env.accountsArray.size(), 1);
    const QJsonObject account = env.accountsArray.first().toObject();
    QCOMPARE(account.value("domain").toString(), QStringLiteral("demo"));
    // toInt() gives 0 for a JSON string, so this also shows that the entry kept 34 as a number.
    QCOMPARE(account.value("currentPointId").toInt(), 34);
    // No password stored: the entry offers an empty one.
    QCOMPARE(account.value("password").toString(), QString());
}

// The rows cover an absent key, JSON cut off in the middle, valid JSON with an object at the top,
// and a value that was never text. The invalid QVariant of the first row tells the test to leave
// the key unwritten.
void TestAppEnv::accountsArrayThatIsNotAnArray_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("missing") << QVariant();
    QTest::newRow("not JSON") << QVariant(QStringLiteral("[{\"domain\":"));
    QTest::newRow("an object") << QVariant(QStringLiteral(R"({"domain":"demo"})"));
    QTest::newRow("a number") << QVariant(5);
}

// Whatever the key holds, construction has to go through and leave an empty list.
void TestAppEnv::accountsArrayThatIsNotAnArray()
{
    QFETCH(QVariant, stored);
    if (stored.isValid())
        QSettings().setValue("accountsArray", stored);
    AppEnv env(&m_credentials, nullptr);
    QVERIFY(env.accountsArray.isEmpty());
}

// Neither the settings nor the entries hold a password here, so the ones found must have been
// looked up by domain and username. The third entry has no credential and reads as empty;
// toString() also gives that for an absent field, so either form is accepted.
void TestAppEnv::passwordsComeFromTheCredentialStore()
{
    m_credentials.writePassword("demo", "owner@example.org", "s3cret");
    m_credentials.writePassword("other", "boss@example.org", "pa55");
    {
        QSettings settings;
        settings.setValue("domain", "demo");
        settings.setValue("username", "owner@example.org");
        settings.setValue("accountsArray", R"([{"domain":"demo","username":"owner@example.org"},)"
                                           R"({"domain":"other","username":"boss@example.org"},)"
                                           R"({"domain":"third","username":"x@example.org"}])");
    }
    AppEnv env(&m_credentials, nullptr);
    QCOMPARE(env.password, QStringLiteral("s3cret"));
    QCOMPARE(env.accountsArray.at(0).toObject().value("password").toString(),
             QStringLiteral("s3cret"));
    QCOMPARE(env.accountsArray.at(1).toObject().value("password").toString(),
             QStringLiteral("pa55"));
    QCOMPARE(env.accountsArray.at(2).toObject().value("password").toString(), QString());
}

// Settings that still hold plain passwords are migrated by the constructor alone, with no call to
// save(). The passwords go to the store, vanish from the file and stay available in the object.
// The two copies for "demo", the top-level key and the field in its entry, end up as one
// credential.
void TestAppEnv::passwordsLeftInSettingsMoveToTheCredentialStore()
{
    {
        QSettings settings;
        settings.setValue("domain", "demo");
        settings.setValue("username", "owner@example.org");
        settings.setValue("password", "plain-current");
        settings.setValue("accountsArray", R"([{"domain":"demo","username":"owner@example.org",)"
                                           R"("password":"plain-current","theme":"dark"},)"
                                           R"({"domain":"other","username":"boss@example.org",)"
                                           R"("password":"plain-other","currentPointId":3}])");
    }
    // Proves that the plain text really was in the file beforehand; otherwise its absence after
    // the migration would show nothing.
    QVERIFY(settingsFileBytes().contains("plain-other"));

    AppEnv env(&m_credentials, nullptr);

    QCOMPARE(env.password, QStringLiteral("plain-current"));
    QCOMPARE(env.accountsArray.at(1).toObject().value("password").toString(),
             QStringLiteral("plain-other"));
    const QMap<Account, QString> expected{
            {{"demo", "owner@example.org"}, "plain-current"},
            {{"other", "boss@example.org"}, "plain-other"},
    };
    // The whole map is compared, so a credential too many fails the test just as a missing one
    // does.
    QCOMPARE(m_credentials.entries(), expected);

    const QByteArray file = settingsFileBytes();
    // An unreadable file also comes back as empty bytes, and the two searches below would then
    // pass without proving anything.
    QVERIFY(!file.isEmpty());
    // Both passwords start with "plain-", so one search covers them. The next check looks for the
    // key name, which catches the top-level key as well as a field left inside an entry.
    QVERIFY2(!file.contains("plain-"), file.constData());
    QVERIFY(!file.contains("password"));
    QSettings settings;
    QVERIFY(!settings.contains("password"));
    // The rest of each entry is kept.
    const QJsonArray stored =
            QJsonDocument::fromJson(settings.value("accountsArray").toByteArray()).array();
    // Arrays are compared by content, so the order of keys within an entry does not matter. The
    // theme of the first entry and the point 3 of the second must survive the removal of the
    // passwords.
    QCOMPARE(stored, array(R"([{"domain":"demo","username":"owner@example.org","theme":"dark"},
        {"domain":"other","username":"boss@example.org","currentPointId":3}])"));
}

// save() splits the state in two: account keys and entries without passwords go to the settings,
// passwords go to the store. The theme is set on the object too but gets no key of its own,
// because writing that is the part of saveSettings().
void TestAppEnv::saveWritesTheAccountKeys()
{
    AppEnv env(&m_credentials, nullptr);
    env.domain = "demo";
    env.username = "owner@example.org";
    env.password = "new-pass";
    env.currentNetworkId = 5;
    env.currentPointId = 6;
    env.theme = "light";
    env.accountsArray = array(R"([
        {"domain": "demo", "username": "owner@example.org", "password": "old-pass",
         "theme": "light", "currentNetworkId": 5, "currentPointId": 6},
        {"domain": "other", "username": "boss@example.org", "password": "pa55",
         "theme": "dark", "currentNetworkId": 0, "currentPointId": 0}])");
    // Created after the assignments above, so the count concerns save() alone, which has to store
    // the state without announcing a change.
    QSignalSpy changed(&env, &AppEnv::changed);
    env.save();
    QCOMPARE(changed.count(), 0);

    QSettings settings;
    QCOMPARE(settings.value("domain").toString(), QStringLiteral("demo"));
    QCOMPARE(settings.value("username").toString(), QStringLiteral("owner@example.org"));
    QCOMPARE(settings.value("currentNetworkId").toInt(), 5);
    QCOMPARE(settings.value("currentPointId").toInt(), 6);
    QVERIFY(!settings.contains("theme"));
    QVERIFY(!settings.contains("password"));
    const QString accounts = settings.value("accountsArray").toString();
    // QJsonObject keeps its keys sorted, so the compact text is the same in whatever order an
    // entry was filled: currentNetworkId comes first and username last. This lets the test compare
    // the exact string.
    QCOMPARE(accounts,
             QStringLiteral(R"([{"currentNetworkId":5,"currentPointId":6,"domain":"demo",)"
                            R"("theme":"light","username":"owner@example.org"},)"
                            R"({"currentNetworkId":0,"currentPointId":0,"domain":"other",)"
                            R"("theme":"dark","username":"boss@example.org"}])"));

    // The signed-in password wins over the stale copy in its saved entry.
    const QMap<Account, QString> expected{
            {{"demo", "owner@example.org"}, "new-pass"},
            {{"other", "boss@example.org"}, "pa55"},
    };
    QCOMPARE(m_credentials.entries(), expected);
    const QByteArray file = settingsFileBytes();
    // "pass" is part of "new-pass", of "old-pass" and of the key "password", so one search rules
    // out all three. "pa55" does not contain it and needs its own.
    QVERIFY(!file.contains("pass"));
    QVERIFY(!file.contains("pa55"));
}

void TestAppEnv::saveDropsCredentialsThatNoAccountClaims()
{
    storeTwoAccountsSignedInToTheFirst();
    AppEnv env(&m_credentials, nullptr);
    // The second account is removed and the first signs in again under a new login.
    env.accountsArray.removeAt(1);
    env.username = "manager@example.org";
    env.password = "three";
    // at() returns a copy, so the entry is edited apart and put back with replace(). The login is
    // changed in the entry as well as in the signed-in fields, because save() takes accounts from
    // both.
    QJsonObject first = env.accountsArray.at(0).toObject();
    first.insert("username", env.username);
    first.insert("password", env.password);
    env.accountsArray.replace(0, first);
    env.save();

    const QMap<Account, QString> expected{{{"demo", "manager@example.org"}, "three"}};
    QCOMPARE(m_credentials.entries(), expected);
}

// Signing out empties the signed-in fields but leaves accountsArray alone. save() must then keep
// the credentials of both saved accounts and add none under an empty domain and username, which
// the comparison of the whole map would reveal.
void TestAppEnv::saveAfterSignOutKeepsSavedAccounts()
{
    storeTwoAccountsSignedInToTheFirst();
    AppEnv env(&m_credentials, nullptr);
    env.domain.clear();
    env.username.clear();
    env.password.clear();
    env.save();

    QSettings settings;
    // An absent key reads as an empty string as well, so this accepts a cleared value and a
    // removed key alike.
    QCOMPARE(settings.value("domain").toString(), QString());
    QCOMPARE(settings.value("username").toString(), QString());
    QCOMPARE(QJsonDocument::fromJson(settings.value("accountsArray").toByteArray()).array().size(),
             2);
    const QMap<Account, QString> expected{
            {{"demo", "owner@example.org"}, "one"},
            {{"other", "boss@example.org"}, "two"},
    };
    QCOMPARE(m_credentials.entries(), expected);

    // The next start offers the saved accounts with their passwords.
    AppEnv next(&m_credentials, nullptr);
    // Saved accounts must not bring back the sign-in: the domain stays empty although the entries
    // are there.
    QCOMPARE(next.domain, QString());
    QCOMPARE(next.accountsArray.at(1).toObject().value("password").toString(),
             QStringLiteral("two"));
}

// saveSettings() writes the theme and the display switches and leaves the account keys alone. The
// values are read back through a second AppEnv, so writing and reading are shown to agree on key
// names and types.
void TestAppEnv::saveSettingsWritesTheDisplayKeys()
{
    AppEnv env(&m_credentials, nullptr);
    env.domain = "demo";
    env.theme = "light";
    env.likeForLike = true;
    env.showNotifications = true;
    env.showTransactions = false;
    env.showRefunds = true;
    env.showRemovedPositions = false;
    env.showOpeningClosing = true;
    QSignalSpy changed(&env, &AppEnv::changed);
    env.saveSettings();
    QCOMPARE(changed.count(), 0);

    QSettings settings;
    // The domain was set on the object above, so the missing key shows that saveSettings() passed
    // it over.
    QVERIFY(!settings.contains("domain"));
    QVERIFY(!settings.contains("accountsArray"));
    AppEnv next(&m_credentials, nullptr);
    QCOMPARE(next.theme, QStringLiteral("light"));
    QCOMPARE(next.likeForLike, true);
    QCOMPARE(next.showNotifications, true);
    QCOMPARE(next.showTransactions, false);
    QCOMPARE(next.showRefunds, true);
    QCOMPARE(next.showRemovedPositions, false);
    QCOMPARE(next.showOpeningClosing, true);
}

// The rows take in strings, bools, a number, JSON values and a date, since telling equal values
// apart depends on the type. Each value must differ from the default, or the first real write
// would emit nothing: isLoadingSummary starts as true, so its row has false, and allOrdersCount
// goes from 0 to 7.
void TestAppEnv::writeOfAnEqualValueEmitsNothing_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("theme") << QByteArray("theme") << QVariant(QStringLiteral("light"));
    QTest::newRow("selectEntity") << QByteArray("selectEntity")
                                  << QVariant(QStringLiteral("point"));
    QTest::newRow("isUsePeriodFilter") << QByteArray("isUsePeriodFilter") << QVariant(false);
    QTest::newRow("allOrdersCount") << QByteArray("allOrdersCount") << QVariant(7);
    QTest::newRow("accountsArray")
            << QByteArray("accountsArray") << QVariant(array(R"([{"domain": "d"}])"));
    QTest::newRow("domenConfig") << QByteArray("domenConfig")
                                 << QVariant(QJsonObject{{"balance", 5}});
    QTest::newRow("previousPeriodStart") << QByteArray("previousPeriodStart")
                                         << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    QTest::newRow("isLoadingSummary") << QByteArray("isLoadingSummary") << QVariant(false);
}

// Three writes in a row: the value already held leaves the count at 0, a different one brings it
// to 1, and the same one again leaves it at 1. setProperty() returns true for a declared writable
// property even when the value stays as it was, so the signal count is what tells the cases apart.
void TestAppEnv::writeOfAnEqualValueEmitsNothing()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, other);
    AppEnv env(&m_credentials, nullptr);
    const QVariant held = env.property(name);
    QSignalSpy changed(&env, &AppEnv::changed);
    QVERIFY(env.setProperty(name, held));
    QCOMPARE(changed.count(), 0);
    QVERIFY(env.setProperty(name, other));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(env.property(name), other);
    QVERIFY(env.setProperty(name, other));
    QCOMPARE(changed.count(), 1);
}

// The environment is prepared before the application object and the first QSettings exist. qExec()
// returns the number of failed tests, so the process exits with 0 only when none failed.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAppEnv test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appenv.moc"
