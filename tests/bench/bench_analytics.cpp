// Times the summary figures from the bytes of generated orders pages (as the service pages
// them), against the Qt JSON parse of the same bytes: today's way (parse, flatten, figures from
// JSON) and the records way (OrderRecordsReader, SummaryFigures). Both must give the same
// figures; the records way should grow linearly.
#include "analytics/dishsales.h"
#include "analytics/orderflattener.h"
#include "analytics/revenuebuckets.h"
#include "analytics/revenueranking.h"
#include "analytics/summaryfigures.h"
#include "api/orderrecordsreader.h"
#include "core/kpnolvapihandler.h"
#include "generatedorders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace {

using namespace GeneratedOrders;

QDateTime periodStart()
{
    return QDateTime(kFirstDay, QTime(0, 0));
}

// Thirty days after the first day, up to its last millisecond, so the period covers 31 calendar
// days.
QDateTime periodEnd()
{
    return QDateTime(kFirstDay.addDays(30), QTime(23, 59, 59, 999));
}

// `fromRecords` fills this by position, so the order of the members must stay in step with its
// initialiser.
struct Figures
{
    QJsonArray staff;
    QJsonArray clients;
    QJsonArray overTime;
    QJsonArray dishes;
    QList<QJsonObject> points;
    qint64 smallest = 0;
    qint64 largest = 0;

    // The arrays compare element by element in order, so two rankings with the same entries in a
    // different order count as different.
    bool operator==(const Figures& other) const
    {
        return staff == other.staff && clients == other.clients && overTime == other.overTime
               && dishes == other.dishes && points == other.points && smallest == other.smallest
               && largest == other.largest;
    }
};

// Today's way: every page parsed into QJsonObjects and gathered, as IKPApi::readList does,
// then the handler's figures.
Figures fromJson(const QList<QByteArray>& pages, const QByteArray& pointsBytes)
{
    // Kept beside the flattened rows because the dishes are counted from the orders as they came,
    // while the other order figures read `flat`.
    QJsonArray raw;
    for (const QByteArray& page : pages) {
        const QJsonArray items = QJsonDocument::fromJson(page).object().value("items").toArray();
        for (const QJsonValue& item : items)
            raw.append(item.toObject());
    }
    Figures figures;
    const QJsonArray flat = OrderFlattener({}, {}).flatten(raw);
    figures.staff = RevenueRanking::byField(flat, QStringLiteral("user_name"));
    figures.clients = RevenueRanking::byField(flat, QStringLiteral("client_name"));
    figures.overTime = RevenueBuckets(periodStart(), periodEnd(), true).aggregate(flat);
    figures.dishes = RevenueRanking::topDishes(DishSales::fromOrders(raw, allShifts(), {}),
                                               SummaryFigures::topDishesCount);
    for (const QJsonValue& value : flat) {
        const qint64 total = value.toObject().value("total_money").toInteger();
        if (total <= 0)
            continue;
        // Zero means no amount seen yet, which works because totals of zero or less were skipped
        // above. Totals of 500, 0 and 300 give a smallest of 500, then 300, and a largest of 500.
        figures.smallest = figures.smallest == 0 ? total : qMin(figures.smallest, total);
        figures.largest = qMax(figures.largest, total);
    }
    figures.points = KPNolvApiHandler::pointsWithShiftFigures(
            QJsonDocument::fromJson(pointsBytes).object(), {});
    return figures;
}

// The records way; the small points answer still goes through the Qt parser. `held` gets the
// bytes the records held.
Figures fromRecords(const QList<QByteArray>& pages, const QByteArray& pointsBytes,
                    qint64* held = nullptr)
{
    // Declared before the reader that fills it, so it is destroyed after it.
    OrderRecords records;
    OrderRecordsReader reader(records);
    for (const QByteArray& page : pages)
        reader.addPage(page, QString());
    // The period, the fixed buckets and the shifts must match what `fromJson` passes to its own
    // calls, or the two results differ for reasons that have nothing to do with the code being
    // timed.
    SummarySelection selection;
    selection.shiftUuids = allShifts();
    selection.bucketsFrom = periodStart();
    selection.bucketsTo = periodEnd();
    selection.bucketsFixed = true;
    selection.dishesFromOrders = true;
    const SummaryFigures summary = SummaryFigures::of(records, selection);
    if (held)
        *held = records.heldBytes();
    // The empty braces hold the place of `points`, which is filled below by the same call as in
    // `fromJson`; that step therefore costs the same in both timings.
    Figures figures{summary.revenueByWaiters,
                    summary.revenueByClients,
                    summary.revenueByHours,
                    summary.topDishes,
                    {},
                    summary.smallestAmount,
                    summary.largestAmount};
    figures.points = KPNolvApiHandler::pointsWithShiftFigures(
            QJsonDocument::fromJson(pointsBytes).object(), {});
    return figures;
}

// Takes the fastest run rather than the mean, since other load on the machine can only add time.
// `runs` must be at least 1, or the starting 1e300 comes back as the result.
template<typename Work>
double bestMilliseconds(int runs, Work work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%8s %8s %10s %10s %10s %8s %8s %8s %7s %9s\n", "orders", "MB", "Qt parse", "today",
                "records", "ratio", "growth", "today/Qt", "equal", "held MB");
    double lastRecords = 0;
    double ratioAtLargest = 0;
    double worstGrowth = 0;
    double heldPerRaw = 0;
    bool allEqual = true;
    // A year of a large business last: today's way is left out there (it would hold the whole
    // period as QJsonObjects, several times the raw JSON).
    for (int count : {1000, 10000, 100000, 1000000}) {
        const bool withToday = count <= 100000;
        const QList<QByteArray> pages = GeneratedOrders::pages(count);
        const QByteArray pointsBytes =
                QJsonDocument(GeneratedOrders::pointsAnswer(count)).toJson(QJsonDocument::Compact);
        // The points answer counts towards the raw size too, so the MB column and the held ratio
        // are measured against orders and points together.
        qint64 bytes = pointsBytes.size();
        for (const QByteArray& page : pages)
            bytes += page.size();
        // Gives 7 runs for 1 000 and 10 000 orders, 3 for 100 000 and 1 for 1 000 000, which keeps
        // the large counts from dominating the total time.
        const int runs = count >= 1000000 ? 1 : count >= 100000 ? 3 : 7;
        // The baseline for both ratios: each page and the points answer are parsed and the
        // documents dropped at once, with no figures made from them.
        const double parse = bestMilliseconds(runs, [&] {
            for (const QByteArray& page : pages)
                QJsonDocument::fromJson(page);
            QJsonDocument::fromJson(pointsBytes);
        });
        Figures today;
        Figures records;
        // Each run overwrites `held`, `today` and `records`, so what is left belongs to the last
        // run and not to the fastest.
        qint64 held = 0;
        const double todayMs =
                withToday ? bestMilliseconds(count >= 100000 ? 1 : 3,
                                             [&] { today = fromJson(pages, pointsBytes); })
                          : 0;
        const double recordsMs =
                bestMilliseconds(runs, [&] { records = fromRecords(pages, pointsBytes, &held); });
        // The test for empty staff stops two empty results from passing as equal. Where today's
        // way is left out there is nothing to compare, and this is simply true.
        const bool equal = !withToday || (today == records && !today.staff.isEmpty());
        // Checks the records way for an empty result at every count, including the one without a
        // comparison.
        allEqual = allEqual && equal && !records.staff.isEmpty();
        // Counts rise tenfold, so linear work gives about 10: 12 ms followed by 120 ms is a growth
        // of 10.0. The first count has no predecessor and gets 0, printed as a dash.
        const double growth = lastRecords > 0 ? recordsMs / lastRecords : 0;
        worstGrowth = std::max(worstGrowth, growth);
        std::printf("%8d %8.1f %10.1f %10.1f %10.1f %8.3f %8s %8.2f %7s %9.1f\n", count,
                    bytes / 1e6, parse, todayMs, recordsMs, recordsMs / parse,
                    growth > 0 ? qPrintable(QString::number(growth, 'f', 1)) : "-",
                    withToday ? todayMs / parse : 0.0, withToday ? (equal ? "yes" : "NO") : "-",
                    held / 1e6);
        // Must come after the growth is worked out, which needs the previous count's time.
        lastRecords = recordsMs;
        if (withToday)
            ratioAtLargest = recordsMs / parse;
        // Overwritten on each pass, so the value printed at the end is that of 1 000 000 orders,
        // while `ratioAtLargest` stays at 100 000, the last count with a comparison.
        heldPerRaw = double(held) / double(bytes);
    }
    std::printf("goal|1|orders bytes to every summary figure / QJsonDocument::fromJson (100 000 "
                "orders; growth per 10x %.1f up to 1 000 000 orders, figures equal: %s)|%.2f|"
                "<= 0.25, growth <= 11\n",
                worstGrowth, allEqual ? "yes" : "NO", ratioAtLargest);
    std::printf("goal|1m|records held / raw JSON (1 000 000 orders)|%.2f|<= 1\n", heldPerRaw);
    // Only differing or empty figures fail the run; a missed time or memory goal is printed but
    // leaves the exit code at 0.
    return allEqual ? 0 : 1;
}
