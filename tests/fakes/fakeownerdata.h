#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One tenant's sign-in as the fake owner API accepts it.
struct FakeAccount
{
    QString domain;
    QString email;
    QString password;
};

// A notification link the demo offers, with what it opens.
struct FakeSampleLink
{
    QString link;
    QString what;
};

// Goods of a warehouse's remains written off: the remains row's id and how much of it.
struct FakeWriteOffLine
{
    int remainingId = 0;
    double quantity = 0;
};

// How today's hours stand against the clock. Squeezed: the whole of the usual day is squeezed
// into the time before now, so every hour has all of today's rows (the tests and the pictures
// count on them). As it comes: today keeps the business's usual hours and holds what the clock
// has reached, so a later start of the same day finds every row of an earlier one where it
// stood; before a point opens its shift, today holds nothing of it.
enum class FakeToday { Squeezed, AsItComes };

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
        // Days before those, further back, with one shift a day that the active points take in
        // turn and fewer orders in it: a long history that stays quick to make and to serve.
        int sparseDays = 0;
        int ordersPerSparseShift = 2;
        // Of the orders of three lines paid at once, those whose id this divides are paid
        // line by line, one receipt each.
        int splitEvery = 2;
        // What tells one business from another: its point names (past the list, the usual
        // ones) and the street of its points, its first order number, a seed of its uuids,
        // its staff's names ("Имя Фамилия", taken in turn; none: the usual ones) and their
        // mail domain, and the guest it starts at (names, telephones, mails and cards).
        QStringList pointNames;
        QString street = QStringLiteral("ул. Садовая");
        int firstOrderNumber = 1000;
        // Shifts numbered one after another from this, oldest first (0: by the generator's
        // running count, as the tests' data are).
        int firstShiftNumber = 0;
        QString uuidSeed;
        QStringList staffNames;
        // The guests' names ("Имя Фамилия", in turn, women and men by turns; none: the usual
        // ones, with patronymics further on).
        QStringList guestNames;
        int guestsFrom = 0;
        // Who confirms what the assistant plans ("Имя Фамилия"; none: nobody is named).
        QString ownerName;
        // What tells one business's stock from another's: where its warehouses' goods start in
        // the list of goods, and the share of the usual prices it pays, in percent.
        int stockFrom = 0;
        int pricePercent = 100;
        QString staffMailDomain = QStringLiteral("cafe.test");
        FakeToday today = FakeToday::Squeezed;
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
    // The owner who signs in, as a row's "createdBy" names a person (empty: nobody named).
    QJsonObject owner;
    QJsonArray nolvaConfig;
    QJsonObject domainConfig;

    // Shifts end on the day of `now` and every active point's newest shift is still open; the
    // closed-down point's shifts ended more than two years before. Days keep their usual hours
    // but today's, which stand against `now` as `Size::today` says until the clock has passed
    // them: nothing lies ahead of `now`, at any hour. Times are whole seconds, so orders made in
    // the first minutes after midnight may share a second.
    static FakeOwnerData generate(const Size& size, const QDateTime& now);
    // The tests' business: three points (one inactive), a dozen shifts, orders with returns,
    // deleted rows and payments of every kind; account "cafe" / "owner@cafe.test" / "secret".
    static FakeOwnerData small(const QDateTime& now = QDateTime::currentDateTime());
    // The demo's business: more points, five weeks of busy days after more than a year of
    // quieter ones, the accounts of README.md ("demo" and "bistro").
    static FakeOwnerData demo(const QDateTime& now = QDateTime::currentDateTime(),
                              FakeToday today = FakeToday::Squeezed);
    // The demo's second tenant, "bistro": a smaller business of its own, with nothing in
    // common with demo()'s but the menu.
    static FakeOwnerData bistro(const QDateTime& now = QDateTime::currentDateTime(),
                                FakeToday today = FakeToday::Squeezed);

    static QString timeText(const QDateTime& moment);
    // Whether goods of that name (a batch's too) keep only so long: those an expiry write-off
    // speaks of.
    static bool perishes(const QString& goodsName);

    // A processed write-off of a warehouse at `moment`, as the service records one: a new row
    // first in `writeOffs`, made by the owner, each line's good at its remains' price, and
    // those remains (and the warehouse's stock value) lowered by what went, never below zero. Lines
    // of other warehouses or unknown rows are left out; nothing is recorded without a line. Gives
    // the row, or an empty object.
    QJsonObject writeOff(int warehouseId, const QList<FakeWriteOffLine>& lines,
                         const QString& reason, const QString& comment, const QDateTime& moment);

    // Notification links worth opening: up to three orders of three receipts or more from the
    // first page of today's orders, which is all an order link reads beyond the orders on
    // show, then the newest shift of today.
    QList<FakeSampleLink> sampleLinks(const QDate& today = QDate::currentDate()) const;
};
