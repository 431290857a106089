#pragma once

#include "fakeownerdata.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Days back from today, both included: `from` the earlier, `to` the later (0 is today).
struct DemoDays
{
    int from = 0;
    int to = 0;

    int count() const { return from - to + 1; }
    // The same number of days just before these.
    DemoDays before() const { return {from + count(), to + count()}; }
    static DemoDays day(int back) { return {back, back}; }
};

// The dashboard's period presets as its period drawer and the order filters make them:
// "7 дней" from seven days before today through today (eight days), "30 дней" from thirty-one
// days before (thirty-two). The quarter, which the dashboard offers no preset for, goes on the
// same way: from ninety-one days before.
inline constexpr DemoDays kDemoWeek{7, 0};
inline constexpr DemoDays kDemoMonth{31, 0};
inline constexpr DemoDays kDemoQuarter{91, 0};

struct DemoPointTakings
{
    QString name;
    qint64 revenue = 0;
};

struct DemoDishSales
{
    QString name;
    double quantity = 0;
    qint64 total = 0;
};

struct DemoGood
{
    int remainingId = 0;
    QString name;
    QString unit;
    double quantity = 0;
    // Kopecks a unit.
    double price = 0;
    QString warehouse;
    // It keeps only so long: an expiry write-off may speak of it.
    bool perishes = false;
};

// One business of the owner API's sample data read as the demo assistant speaks of it: the
// figures of its shifts by day and point (a shift's figures are its orders', which the
// dashboard sums), its dishes, and the goods of its warehouses. Texts for money and days as
// the dashboard writes them.
class DemoFacts
{
public:
    DemoFacts(const FakeOwnerData& data, const QDate& today);

    // Takings of the days by point, in the points' order, of the active points; `only` narrows
    // them to those names.
    QList<DemoPointTakings> byPoint(DemoDays days, const QStringList& only = {}) const;
    qint64 revenue(DemoDays days) const;
    qint64 receipts(DemoDays days) const;
    qint64 guests(DemoDays days) const;
    // Food cost in hundredths of a percent, as the dashboard works it out of the shifts: their
    // food costs weighted by their revenue, rounded to the nearest hundredth.
    qint64 foodCost(DemoDays days) const;
    // The best closed shift of the days.
    QJsonObject bestShift(DemoDays days) const;
    // Dishes sold on the days, best sellers (by their takings) first; a dish whose every piece
    // came back was not sold and is not listed.
    QList<DemoDishSales> topDishes(DemoDays days) const;
    // What the figures of `dishes` (best by takings first) say: the first took the most, and,
    // when another of them sold more pieces, that one sold the most.
    static QString bestDishText(const QList<DemoDishSales>& dishes);
    QStringList pointNames() const;

    // The active warehouses in their order, and the goods of one (all when 0), scarcest first.
    QList<QJsonObject> warehouses() const;
    QList<DemoGood> goods(int warehouseId) const;
    // The first active warehouse: the one the write-off plans speak of.
    QJsonObject firstWarehouse() const;

    QDate day(int back) const { return m_today.addDays(-back); }
    int backOf(const QDate& date) const { return int(date.daysTo(m_today)); }
    // "10.12–17.12" (with the years when the days are not of this year), "16.12" for one day.
    QString daysText(DemoDays days) const;
    // "16 декабря".
    QString dayName(int back) const;

    // Money as the dashboard writes it: whole roubles grouped by three, a comma, two digits,
    // the currency; every space in it a no-break one, so a sum never breaks across lines.
    static QString money(qint64 kopecks);
    static constexpr QChar kNoBreakSpace{0x00A0};
    // The change from `before` to `now` in whole percent, signed; "" without a base.
    static QString change(qint64 now, qint64 before);
    static QString direction(qint64 now, qint64 before);
    static QString quantityText(double quantity, const QString& unit);
    // Hundredths of a percent as the dashboard writes them: "31,67 %".
    static QString percentText(qint64 hundredths);
    // A count with the form of its word Russian takes after it: 1 позиция, 3 позиции,
    // 12 позиций, 192 позиции.
    static QString counted(qint64 count, const QString& one, const QString& few,
                           const QString& many);
    // Quotes inside quotes as Russian writes them: «Бистро „Пристань“», in every text of a
    // value (objects and arrays gone through).
    static QString nestedQuotes(const QString& text);
    static QJsonValue nestedQuotes(const QJsonValue& value);

private:
    bool onDays(const QJsonObject& row, DemoDays days) const;
    qint64 sum(DemoDays days, const QString& figure, const QString& point = {}) const;

    const FakeOwnerData& m_data;
    QDate m_today;
};
