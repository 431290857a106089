#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One tenant's sign-in as the fake owner API accepts it.
struct FakeAccount
{
    QString domain;
    QString email;
    QString password;
};

// What the fake owner API serves: the objects of one business in the service's own shapes
// (snake_case members, kopecks, "yyyy-MM-dd hh:mm:ss" times, deleted rows kept with
// "deleted_at"). Generated, not random: the same size and day give the same data.
struct FakeOwnerData
{
    struct Size
    {
        int points = 3;
        int daysOfShifts = 4;
        int ordersPerShift = 3;
        int clients = 8;
        int users = 5;
        int remainsPerWarehouse = 6;
        int writeOffs = 7;
        // Every third batch past the first round of goods has no movements.
        bool batchesWithoutMovements = false;
    };

    QList<FakeAccount> accounts;
    QJsonArray points;
    QJsonArray shifts;
    QJsonArray orders;
    QJsonArray clients;
    QJsonArray users;
    QJsonArray warehouses;
    QJsonArray categories;
    QJsonArray remainings;
    QJsonArray writeOffs;
    QJsonArray orderStatuses;
    QJsonArray nolvaConfig;
    QJsonObject domainConfig;

    // Shifts end on the day of `now` and every active point's newest shift is still open; the
    // closed-down point's shifts ended more than two years before. Days keep their usual hours
    // but today's, which are squeezed before `now` until the clock has passed them: nothing lies
    // ahead of `now`, at any hour. Times are whole seconds, so orders made in the first minutes
    // after midnight may share a second.
    static FakeOwnerData generate(const Size& size, const QDateTime& now);
    // The tests' business: three points (one inactive), a dozen shifts, orders with returns,
    // deleted rows and payments of every kind; account "cafe" / "owner@cafe.test" / "secret".
    static FakeOwnerData small(const QDateTime& now = QDateTime::currentDateTime());
    // The demo's business: more points, a month of shifts, the account of README.md.
    static FakeOwnerData demo(const QDateTime& now = QDateTime::currentDateTime());

    static QString timeText(const QDateTime& moment);
};
