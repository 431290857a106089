#pragma once

#include "fakehttpserver.h"
#include "fakeownerdata.h"

#include <QHash>
#include <QSet>
#include <QUrlQuery>

// The owner API of every tenant "<domain>.<fixed host>", answering as an HTTP proxy so requests
// keep their real URLs. It serves "/nolva/v1" and "/spa/v1" from one data set, or a tenant from
// its own one, checks the credentials and bearer tokens of each tenant, and leaves every other
// path to whoever else routes on the same server (the AI service fake in the demo).
class FakeOwnerApi : public FakeHttpServer
{
    Q_OBJECT

public:
    explicit FakeOwnerApi(QObject* parent = nullptr);
    explicit FakeOwnerApi(const FakeOwnerData& data, QObject* parent = nullptr);

    // Serves every tenant from `data`.
    void setData(const FakeOwnerData& data);
    const FakeOwnerData& data() const { return m_data; }
    // Serves `domain` its own business; the accounts that sign in stay those of data().
    void setTenantData(const QString& domain, const FakeOwnerData& data);
    // What `domain` is served: its own business, or data().
    const FakeOwnerData& dataOf(const QString& domain) const;
    // The demo's tenants: "demo" (data()) and "bistro", each with its own business.
    void useDemoData(const QDateTime& now = QDateTime::currentDateTime(),
                     FakeToday today = FakeToday::Squeezed);
    // Records a write-off in what `domain` is served (FakeOwnerData::writeOff): its list and
    // its remains show it from the next request on.
    QJsonObject recordWriteOff(const QString& domain, int warehouseId,
                               const QList<FakeWriteOffLine>& lines, const QString& reason,
                               const QString& comment, const QDateTime& moment);

    // Token answers: "expires_in" sent (-1 leaves it out), refresh grants refused, and
    // answers without "refresh_token".
    int expiresIn = 3600;
    bool refuseRefresh = false;
    // Every request with a bearer token is refused as unauthenticated (401), however fresh the
    // token: a service that renews sessions it then refuses.
    bool refuseAccessTokens = false;
    bool omitRefreshToken = false;

    // Answers one page of a list path ("/nolva/v1/orders") with an error status.
    void failPage(const QString& path, int page, int status = 500);
    void clearPageFaults()
    {
        m_pageFaults.clear();
        m_announcedPages.clear();
        m_filledPages.clear();
        m_totalCounts.clear();
    }
    // Answers one page of a list path with `rows` rows of its own ({"id": n, "uuid": "row-n"},
    // numbered from the page's first row on), however many were asked for, as a server that
    // ignores the page size does; its "_meta" stays the list's.
    void fillPage(const QString& path, int page, int rows) { m_filledPages[path][page] = rows; }
    // Answers every page of a list path with its own rows but announcing `pages` pages (and
    // as many rows as they would hold full), as a business far larger than the data set does.
    // 0 announces what the rows make again.
    void announcePages(const QString& path, int pages) { m_announcedPages.insert(path, pages); }
    // Every page of a list path says `count` as its "_meta"."totalCount", whatever it is (an
    // undefined value leaves the member out), as a server whose count is broken does.
    void announceTotalCount(const QString& path, const QJsonValue& count)
    {
        m_totalCounts.insert(path, count);
    }
    // Forgets every access token, as a server does when it expires them early.
    void revokeAccessTokens() { m_accessTokens.clear(); }
    // Forgets every token it issued, access and refresh, as the demo services do when they
    // start again: the sessions of before are unknown from then on, the accounts still sign
    // in. The tokens of one run never come again in another (each run names its own).
    void forgetTokens();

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
        // A body sent as it stands, in place of `body`.
        static Reply raw(QByteArray bytes);
        int status = 200;
        QJsonValue body;
        QByteArray rawBody;
    };
    using Answer = std::function<Reply(const RecordedRequest&)>;

    void installRoutes();
    void serve(const QByteArray& method, const QString& path, Answer answer,
               bool needsToken = true);
    using Rows = std::function<QJsonArray(const FakeOwnerData&, const QUrlQuery&)>;
    void serveList(const QString& path, Rows rows, bool spa, int defaultPerPage = 20);
    // Paths "<prefix><id>" of the rows of every tenant, each answered from its own tenant.
    void serveById(const QString& prefix, QJsonArray FakeOwnerData::*rows,
                   std::function<QJsonValue(const QJsonObject&)> body);
    void serveTokens(const QString& api);
    QString tenantOf(const RecordedRequest& request) const;
    const FakeOwnerData& dataFor(const RecordedRequest& request) const;
    QList<const FakeOwnerData*> tenantDataSets() const;
    bool authorized(const RecordedRequest& request) const;
    QJsonObject issueTokens(const Grant& grant);

    static QJsonArray shiftsFor(const FakeOwnerData& data, const QUrlQuery& query);
    static QJsonArray ordersFor(const FakeOwnerData& data, const QUrlQuery& query);
    static QJsonObject sellsFor(const FakeOwnerData& data, const QUrlQuery& query);
    static QJsonArray categoriesFor(const FakeOwnerData& data, const QUrlQuery& query);
    static QJsonArray remainingsFor(const FakeOwnerData& data, const QUrlQuery& query);

    FakeOwnerData m_data;
    QHash<QString, FakeOwnerData> m_tenantData;
    QHash<QString, Grant> m_accessTokens;
    QHash<QString, Grant> m_refreshTokens;
    QHash<QString, QSet<int>> m_pageFaults;
    QHash<QString, int> m_pageFaultStatus;
    QHash<QString, int> m_announcedPages;
    QHash<QString, QJsonValue> m_totalCounts;
    QHash<QString, QHash<int, int>> m_filledPages;
    int m_tokenCounter = 0;
    // Names the tokens of one run of the server.
    QString m_run;
};
