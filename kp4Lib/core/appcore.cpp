#include "appcore.h"

#include "aichatcontroller.h"
#include "appenv.h"
#include "appmetricapushbridge.h"
#include "client.h"
#include "clientmodel.h"
#include "filtersmodel.h"
#include "ordermodel.h"
#include "usermodel.h"

#include <QJSEngine>

AppCore* AppCore::instance = nullptr;

AppCore::AppCore(QObject* parent)
    : QObject(parent)
    , env(new AppEnv)
    , client(new Client)
    , nolvaApi(env)
    , apiHandler(env)
    , m_bridge(AppMetricaPushBridge::instance())
    , m_selectedFiltersModel(new FiltersModel(env))
    , m_aiChat(new AiChatController(nullptr))
{
    m_aiChat->setParent(this);
    env->clientModel->setApiPtr(&nolvaApi);
    env->userModel->setApiPtr(&nolvaApi);
    // The write-off session belongs to one account.
    connect(&nolvaApi, &KPNolvaApi::accountSessionEnded, &spaApi, &KPSpaApi::endSession);
    m_aiChat->setDomainProvider([this] { return nolvaApi.tenantHost(); });
    m_aiChat->setNolvaTokenProvider([this] { return nolvaApi.freshAccessToken(); });
    connect(m_aiChat, &AiChatController::errorOccurred, this, &AppCore::error);
    connect(m_bridge, &AppMetricaPushBridge::pushOpened, this, &AppCore::pushPayloadOpened);
    connect(m_bridge, &AppMetricaPushBridge::pushReceived, this, &AppCore::pushPayloadReceived);
    m_pendingPushPayload = m_bridge->takePendingOpenedPayload();
    for (OrderModel* orders : {env->orderModel, env->clientOrderModel}) {
        orders->setApiPtr(&nolvaApi);
        orders->setApiHandlerPtr(&apiHandler);
    }
}

AppCore* AppCore::create(QQmlEngine*, QJSEngine*)
{
    Q_ASSERT(instance);
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QVariantMap AppCore::takePendingPushPayload()
{
    QVariantMap pending;
    pending.swap(m_pendingPushPayload);
    return pending;
}
