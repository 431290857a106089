#pragma once

#include "fakehttpserver.h"
#include "fakeownerdata.h"

#include <QHash>
#include <QSet>
#include <QUrlQuery>

// The owner API of every tenant "<domain>.<fixed host>", answering as an HTTP proxy so requests
// keep their real URLs. It serves "/nolva/v1" and "/spa/v1" from one data set, checks the
// credentials and bearer tokens of each tenant, and leaves every other path to whoever else
// routes on the same server (the AI service fake in the demo).
class FakeOwnerApi : public FakeHttpServer
{
    Q_OBJECT

public:
    explicit FakeOwnerApi(QObject* parent = nullptr);
    explicit FakeOwnerApi(const FakeOwnerData& data, QObject* parent = nullptr);

    void setData(const FakeOwnerData& data);
    const FakeOwnerData& data() const { return m_data; }

    // Token answers: "expires_in" sent (-1 leaves it out), refresh grants refused, and
    // answers without "refresh_token".
    int expiresIn = 3600;
    bool refuseRefresh = false;
    bool omitRefreshToken = false;

    // Answers one page of a list path ("/nolva/v1/orders") with an error status.
    void failPage(const QString& path, int page, int status = 500);
    void clearPageFaults() { m_pageFaults.clear(); }
    // Forgets every access token, as a server does when it expires them early.
    void revokeAccessTokens() { m_accessTokens.clear(); }

    // Query of a recorded request, decoded, with "+" kept as sent.
    static QUrlQuery queryOf(const RecordedRequest& request);

private:
    struct Grant
    {
        QString domain;
        QString email;
    };
    // What a route answers: a JSON body with 200, or a refusal with an error status.
    struct Reply
    {
        Reply(const QJsonValue& json)
            : body(json)
        {}
        Reply(const QJsonObject& json)
            : body(json)
        {}
        Reply(const QJsonArray& json)
            : body(json)
        {}
        static Reply refused(int status);
        int status = 200;
        QJsonValue body;
    };
    using Answer = std::function<Reply(const RecordedRequest&)>;

    void installRoutes();
    void serve(const QByteArray& method, const QString& path, Answer answer,
               bool needsToken = true);
    void serveList(const QString& path, std::function<QJsonArray(const QUrlQuery&)> rows, bool spa,
                   int defaultPerPage = 20);
    void serveTokens(const QString& api);
    QString tenantOf(const RecordedRequest& request) const;
    bool authorized(const RecordedRequest& request) const;
    QJsonObject issueTokens(const Grant& grant);

    QJsonArray shiftsFor(const QUrlQuery& query) const;
    QJsonArray ordersFor(const QUrlQuery& query) const;
    QJsonObject sellsFor(const QUrlQuery& query) const;
    QJsonArray categoriesFor(const QUrlQuery& query) const;
    QJsonArray remainingsFor(const QUrlQuery& query) const;

    FakeOwnerData m_data;
    QHash<QString, Grant> m_accessTokens;
    QHash<QString, Grant> m_refreshTokens;
    QHash<QString, QSet<int>> m_pageFaults;
    QHash<QString, int> m_pageFaultStatus;
    int m_tokenCounter = 0;
};
