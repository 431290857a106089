#pragma once

#include "api/asynchttpreply.h"
#include "core/appcore.h"
#include "core/appenv.h"
#include "core/filtersmodel.h"
#include "fakeownerapi.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/filters/sourcetypefiltermodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "plainhttp.h"
#include "platform/memorycredentialstore.h"
#include "testenvironment.h"

#include <QJSEngine>
#include <QSettings>
#include <QTest>

namespace AppCoreTest {

inline const QString kNolva = QStringLiteral("/nolva/v1");

// Script callbacks as QML hands them over, recording each call's first argument, and the
// failures told: the calls that carry a text (the stock totals carry it after their amounts).
class CallbackRecorder
{
public:
    CallbackRecorder()
    {
        m_engine.evaluate(QStringLiteral("var calls = []; var failures = []; var given = [];"));
        m_function = m_engine.evaluate(QStringLiteral(
                "(function() { calls.push(arguments.length ? String(arguments[0]) : '-');"
                " given.push(JSON.stringify(Array.from(arguments)));"
                " for (const a of arguments) if (typeof a === 'string' && a !== '') {"
                " failures.push(a); break; } })"));
    }
    QJSValue function() const { return m_function; }
    QStringList calls() const
    {
        return m_engine.globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
    }
    // Every argument of each call, as a JSON array.
    QStringList argumentLists() const
    {
        return m_engine.globalObject().property(QStringLiteral("given")).toVariant().toStringList();
    }
    QStringList failures() const
    {
        return m_engine.globalObject()
                .property(QStringLiteral("failures"))
                .toVariant()
                .toStringList();
    }

private:
    QJSEngine m_engine;
    QJSValue m_function;
};

// Paths in the order the fake saw them, every request.
inline QStringList pathsOf(const QList<RecordedRequest>& requests)
{
    QStringList paths;
    for (const RecordedRequest& request : requests)
        paths.append(request.path().mid(kNolva.size()));
    return paths;
}

// Paths in the order the fake saw them, a list read page after page counted once.
inline QStringList stepsSeen(const QList<RecordedRequest>& requests)
{
    QStringList paths;
    for (const RecordedRequest& request : requests) {
        const QString path = request.path().mid(kNolva.size());
        if (paths.isEmpty() || paths.last() != path)
            paths.append(path);
    }
    return paths;
}

// The points step reads the points and their shifts.
inline const QStringList kFullRefresh{"/points", "/shifts",     "/order-statuses",
                                      "/orders", "/warehouses", "/nomenclature-categories",
                                      "/shifts", "/users",      "/marketing/clients"};

// How many refreshes of a core ended, and what the fake had been asked when the last one
// ended. Watches for as long as it lives.
class RefreshWatch
{
public:
    RefreshWatch(const AppCore* core, const FakeHttpServer& fake)
    {
        QObject::connect(core, &AppCore::updateFinished, &m_scope, [this, &fake] {
            ++finished;
            atFinish = fake.requests();
        });
    }

    int finished = 0;
    QList<RecordedRequest> atFinish;

private:
    QObject m_scope;
};

} // namespace AppCoreTest

// One AppCore per test against the fake owner API with three tenants.
class AppCoreFixture : public QObject
{
protected:
    void startFake()
    {
        QVERIFY(m_fake.listen());
        TestEnvironment::useProxy(m_fake.port());
    }

    // The tests' business, with the accounts "cafe", "bar" and "deli" signing in to it.
    void serveThreeTenants()
    {
        FakeOwnerData data = FakeOwnerData::small();
        data.accounts.append({QStringLiteral("bar"), QStringLiteral("owner@bar.test"),
                              QStringLiteral("barpass")});
        data.accounts.append({QStringLiteral("deli"), QStringLiteral("owner@deli.test"),
                              QStringLiteral("delipass")});
        m_fake.setData(data);
    }

    void createCore()
    {
        serveThreeTenants();
        m_fake.clearPageFaults();
        m_fake.clearFaults();
        m_fake.expiresIn = 3600;
        m_fake.refuseRefresh = false;
        m_fake.refuseAccessTokens = false;
        m_fake.setPaused(false);
        QSettings().clear();
        TestEnvironment::credentialStore()->clear();
        m_core = new AppCore(nullptr);
        PlainHttp::use(*m_core);
        m_env = m_core->getenv();
        // Wide enough for every order of the fake.
        m_env->periodStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        m_env->periodEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
        m_fake.clearRequests();
    }

    // Every request in flight answered and applied, and no further one started by an answer.
    static bool settlePool() { return TestEnvironment::settle(); }

    // As settlePool, while `held` requests stay parked at the fake.
    static bool settlePoolBut(int held)
    {
        return TestEnvironment::settle([held] { return AsyncHttpReply::busyTasks() == held; });
    }

    void destroyCore()
    {
        // Answers still on their way would reach the deleted core.
        QVERIFY(settlePool());
        delete m_core;
        m_core = nullptr;
        m_env = nullptr;
    }

    // Until the sign-in has called back, with success.
    void authorize(const QString& domain, const QString& email, const QString& password)
    {
        AppCoreTest::CallbackRecorder recorder;
        m_core->auth(domain, email, password, recorder.function());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
        QCOMPARE(recorder.calls(), QStringList{"-"});
    }

    // Signed in, and the summary that follows has been shown.
    void signIn(const QString& domain, const QString& email, const QString& password)
    {
        authorize(domain, email, password);
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    }

    // For the suites that share one core, signed in to the first tenant, over the whole run.
    void startSignedInCore()
    {
        startFake();
        createCore();
        signIn(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"), QStringLiteral("secret"));
    }

    // The point chosen alone in the list and applied; the summary it starts has been shown.
    void selectPoint(const QString& uuid)
    {
        m_env->pointModel->setPointSelected(uuid, true);
        m_core->selectedPoints();
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    }

    void settleSummary()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
        QVERIFY(settlePool());
    }

    // The request log starts empty once everything under way has been answered.
    void clearRequestsWhenSettled()
    {
        QVERIFY(settlePool());
        m_fake.clearRequests();
    }

    // The whole business over the fixture's wide period, nothing marked, no chips.
    void resetToWholeBusiness()
    {
        m_core->selectedFiltersModel()->clearAll();
        m_env->selectEntity = QStringLiteral("business");
        m_env->selectedPointUuids.clear();
        m_env->pointModel->resetSelectedPoints();
        m_env->isUsePeriodFilter = true;
        m_env->periodStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        m_env->periodEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
        m_env->selectedShiftUuids.clear();
        m_env->shiftModel->clearSelectedShifts();
        m_env->showPreviousPeriodAmounts = false;
        m_env->selectedPaymentStatusKeys.clear();
        m_env->paymentStatusFilterModel->resetSelectedFilters();
        m_env->selectedSourceTypeKeys.clear();
        m_env->sourceTypeFilterModel->resetSelectedFilters();
    }

    QStringList pathsSeen() const { return AppCoreTest::pathsOf(m_fake.requests()); }

    FakeOwnerApi m_fake;
    AppCore* m_core = nullptr;
    AppEnv* m_env = nullptr;
};
