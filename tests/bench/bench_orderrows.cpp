// Row 12: 10 000 full orders, flattened as the orders page flattens them on the request pool, read
// into the orders list's rows (`Order::fromJson`, the work of the window's thread), against the
// same read with the two dates of each order taken out. The local zone is the process's own (the
// system's with TZ unset, as the application runs), and Berlin's, whose clocks change. Prints
// "goal|..." lines; asserts nothing about time.
#include "analytics/orderflattener.h"
#include "entities/order.h"
#include "generatedorders.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kOrders = 10000;
constexpr int kRuns = 15;

double rowsMilliseconds(const QJsonArray& flat)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<Order>> rows;
    rows.reserve(std::size_t(flat.size()));
    for (const QJsonValue& value : flat) {
        auto order = std::make_unique<Order>();
        order->fromJson(value.toObject());
        rows.push_back(std::move(order));
    }
    return timer.nsecsElapsed() / 1e6;
}

// The best of alternating runs of both reads, so that both meet the same load.
void measure(const QJsonArray& withDates, const QJsonArray& withoutDates, const char* row,
             const char* zone)
{
    double dated = 1e300;
    double undated = 1e300;
    // The first run of each learns the zone's spans and warms the allocator.
    rowsMilliseconds(withDates);
    rowsMilliseconds(withoutDates);
    for (int i = 0; i < kRuns; ++i) {
        dated = std::min(dated, rowsMilliseconds(withDates));
        undated = std::min(undated, rowsMilliseconds(withoutDates));
    }
    std::printf("10 000 full orders into rows, %s: %.1f ms, without their dates %.1f ms (best of "
                "%d alternating runs)\n",
                zone, dated, undated, kRuns);
    std::printf("goal|%s|10 000 full orders into rows / the same without the dates' conversion "
                "(%s)|%.2f|<= 1.2\n",
                row, zone, dated / undated);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QJsonArray flat = OrderFlattener({}, {}).flatten(GeneratedOrders::orders(kOrders));
    QJsonArray withoutDates;
    for (const QJsonValue& value : flat) {
        QJsonObject order = value.toObject();
        order.remove(QLatin1String("open_date"));
        order.remove(QLatin1String("close_date"));
        withoutDates.append(order);
    }
    if (flat.size() != kOrders) {
        std::fprintf(stderr, "generated %lld orders, not %d\n", qlonglong(flat.size()), kOrders);
        return 1;
    }
    measure(flat, withoutDates, "12", "the process's zone");
    qputenv("TZ", "Europe/Berlin");
    measure(flat, withoutDates, "12z", "Europe/Berlin");
    return 0;
}
