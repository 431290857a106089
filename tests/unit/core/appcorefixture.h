#pragma once

#include "appcore.h"
#include "appenv.h"
#include "fakeownerapi.h"
#include "memorycredentialstore.h"
#include "testenvironment.h"

#include <QJSEngine>
#include <QSettings>
#include <QTest>

namespace AppCoreTest {

inline const QString kNolva = QStringLiteral("/nolva/v1");

// The clients of AppCore reach the fake over plain http. The scheme is protected; a pointer to
// it taken through a derived class may be applied to any client.
struct HttpScheme : KPNolvaApi
{
    static void use(IKPApi& client) { client.*(&HttpScheme::scheme) = QStringLiteral("http"); }
};

// Script callbacks as QML hands them over, recording each call's first argument.
class CallbackRecorder
{
public:
    CallbackRecorder()
    {
        m_engine.evaluate(QStringLiteral("var calls = [];"));
        m_function = m_engine.evaluate(QStringLiteral(
                "(function() { calls.push(arguments.length ? String(arguments[0]) : '-'); })"));
    }
    QJSValue function() const { return m_function; }
    QStringList calls() const
    {
        return m_engine.globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
    }

private:
    QJSEngine m_engine;
    QJSValue m_function;
};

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

    void createCore()
    {
        FakeOwnerData data = FakeOwnerData::small();
        data.accounts.append({QStringLiteral("bar"), QStringLiteral("owner@bar.test"),
                              QStringLiteral("barpass")});
        data.accounts.append({QStringLiteral("deli"), QStringLiteral("owner@deli.test"),
                              QStringLiteral("delipass")});
        m_fake.setData(data);
        m_fake.clearPageFaults();
        m_fake.clearFaults();
        QSettings().clear();
        TestEnvironment::credentialStore()->clear();
        m_core = new AppCore(nullptr);
        AppCoreTest::HttpScheme::use(m_core->nolvaApi);
        AppCoreTest::HttpScheme::use(m_core->spaApi);
        m_env = m_core->getenv();
        // Wide enough for every order of the fake.
        m_env->periodStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        m_env->periodEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
        m_fake.clearRequests();
    }

    // Every request in flight answered and applied, and no further one started by an answer.
    static bool settlePool()
    {
        for (int quiet = 0; quiet < 2;) {
            if (!TestEnvironment::waitForPoolIdle())
                return false;
            QTest::qWait(20);
            quiet = TestEnvironment::poolIdle() ? quiet + 1 : 0;
        }
        return true;
    }

    void destroyCore()
    {
        // Answers still on their way would reach the deleted core.
        QVERIFY(settlePool());
        delete m_core;
        m_core = nullptr;
        m_env = nullptr;
    }

    void signIn(const QString& domain, const QString& email, const QString& password)
    {
        AppCoreTest::CallbackRecorder recorder;
        m_core->auth(domain, email, password, recorder.function());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
        QCOMPARE(recorder.calls(), QStringList{"-"});
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, 20000);
    }

    FakeOwnerApi m_fake;
    AppCore* m_core = nullptr;
    AppEnv* m_env = nullptr;
};
