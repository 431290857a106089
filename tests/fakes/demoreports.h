#pragma once

#include <QDateTime>
#include <QJsonArray>

class DemoFacts;

// The demo assistant's reports on one business, as the AI service serves them: each worked out
// from that business's own sample data over the days its title names, dated from `now` so the
// list shows today, yesterday, earlier days of the year and a day of a past year. Every one
// carries a summary and blocks; together they hold every kind of block.
namespace DemoReports {

QJsonArray of(const DemoFacts& facts, const QDateTime& now);

} // namespace DemoReports
