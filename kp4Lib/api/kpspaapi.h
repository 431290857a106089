#pragma once

#include "api/ikpapi.h"
#include "api/kpexception.h"
#include "api/requeststop.h"

// The second owner-API client, under "/spa/v1", used for the warehouse write-offs. It signs in
// by itself with the signed-in account's credentials and keeps a session of its own, which
// belongs to that one account: it ends when the account signs out or another one signs in.
// Unlike the main client it hands failures on, a failed refresh included.
class KPSpaApi : public IKPApi
{
    Q_OBJECT

public:
    explicit KPSpaApi(QObject* parent = nullptr);

    bool hasValidSession() const;
    // A valid session made for exactly this account.
    bool hasValidSessionFor(const QString& domain, const QString& login) const;

public slots:
    APIFuture requestAuth(const QString& domain, const QString& login,
                          const QString& password) override;
    APIFuture requestRefreshToken() override;
    // Once `stop` is set, or its session has ended, the page fails with StaleAnswerException,
    // unlogged.
    APIFuture requestWriteOffsByPage(int page, const RequestStop& stop = {});

    APIFuture requestPoints() override;
    APIFuture requestOrders() override;
    APIFuture requestClientInfo(int clientId) override;
    APIFuture requestWarehouses() override;
    APIFuture requestTransactions() override;
    APIFuture requestShifts();

    void endSession();

private:
    // A token the server refused (401) ends the session it belongs to, so the next load signs
    // in again instead of sending the same token until it expires.
    void endSessionIfRefused(const Session& held, const KPException& e);
    // Logs a failure of a list and hands it on.
    static QJsonObject passOn(const char* where, const KPException& e);
};
