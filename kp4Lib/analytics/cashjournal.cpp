/*
 * Merges the points' shift records with the raw shift JSON into one journal and one table of
 * amounts. The point list drives the work: for each point, addShiftEntries() appends the opening
 * and closing rows, then takings() appends the transactions of the matching shift to the same list
 * while it sums their money. A shift that matches no point contributes nothing, and a point
 * without a matching shift still gets an amounts row of zeros. Sorting runs once, after the rows
 * of all points are collected.
 */
#include "analytics/cashjournal.h"

#include "entities/jsonread.h"
#include "entities/saturating.h"
#include "entities/wallclock.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kReplenishment = QStringLiteral("replenishment");
const QString kExpense = QStringLiteral("expense");

// sortNewestFirst() later parses this text out of "processed_at", so a layout that
// WallClock::fromPattern() cannot read would push the opening and closing rows to the end of the
// journal.
QString localTimeText(qint64 epochSeconds)
{
    return QDateTime::fromSecsSinceEpoch(epochSeconds)
            .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Gives an opening or closing the members that takings() leaves on a transaction, so that both
// kinds of row can share one list. Both time members carry the same moment.
QJsonObject shiftEntry(int pointId, qint64 amount, const QString& comment, qint64 at,
                       const QString& type, const QString& name)
{
    const QString time = localTimeText(at);
    return QJsonObject{{QLatin1String("point_id"), pointId}, {QLatin1String("amount"), amount},
                       {QLatin1String("comment"), comment},  {QLatin1String("processed_at"), time},
                       {QLatin1String("created_at"), time},  {QLatin1String("type"), type},
                       {QLatin1String("name"), name}};
}

QJsonObject amountsEntry(int pointId, qint64 cash, qint64 cashless)
{
    return QJsonObject{{QLatin1String("point_id"), pointId},
                       {QLatin1String("cashAmount"), cash},
                       {QLatin1String("cashlessAmount"), cashless}};
}

} // namespace

CashJournal::CashJournal(const QHash<QString, QString>& typeTitles)
    : m_typeTitles(typeTitles)
{}

QJsonObject CashJournal::build(const QJsonArray& shifts, const QList<PointShift>& points) const
{
    QList<QJsonObject> entries;
    QJsonArray amounts;
    qint64 totalCash = 0;
    qint64 totalCashless = 0;
    for (const PointShift& point : points) {
        addShiftEntries(point, entries);
        const QJsonObject pointAmounts = takings(point, shifts, entries);
        // The totals are read back from the row just built, so the last row is the sum of the rows
        // before it.
        addSaturating(totalCash,
                      JsonRead::toInt64(pointAmounts.value(QLatin1String("cashAmount"))));
        addSaturating(totalCashless,
                      JsonRead::toInt64(pointAmounts.value(QLatin1String("cashlessAmount"))));
        amounts.append(pointAmounts);
    }
    // Point id 0 marks the row of the whole business.
    amounts.append(amountsEntry(0, totalCash, totalCashless));
    QJsonArray journal;
    for (const QJsonObject& entry : entries)
        journal.append(entry);
    sortNewestFirst(journal);
    return QJsonObject{{QLatin1String("transactions"), journal},
                       {QLatin1String("pointsAmounts"), amounts}};
}

void CashJournal::addShiftEntries(const PointShift& point, QList<QJsonObject>& entries) const
{
    const QString number = QString::number(point.shiftNumber);
    // A shift that is still open has a closing time of 0 and yields just the opening row; with
    // both times at 0 there is no row.
    if (point.openedAt != 0) {
        entries.append(shiftEntry(point.pointId, point.openingAmount, point.openingComment,
                                  point.openedAt, QStringLiteral("shiftOpen"),
                                  QStringLiteral("Открытие смены №%1").arg(number)));
    }
    if (point.closedAt != 0) {
        entries.append(shiftEntry(point.pointId, point.closingAmount, point.closingComment,
                                  point.closedAt, QStringLiteral("shiftClosed"),
                                  QStringLiteral("Закрытие смены №%1").arg(number)));
    }
}

// The point's cash transactions go into the journal; its takings come back.
QJsonObject CashJournal::takings(const PointShift& point, const QJsonArray& shifts,
                                 QList<QJsonObject>& entries) const
{
    // The opening amount is not part of the takings. A replenishment of 500, an expense of 200 and
    // a cash payment of 1000 give 500 - 200 + 1000 = 1300 in cash.
    qint64 cash = 0;
    qint64 cashless = 0;
    for (const QJsonValue& value : shifts) {
        const QJsonObject shift = value.toObject();
        if (shift.value(QLatin1String("uuid")).toString() != point.shiftUuid)
            continue;
        const QJsonArray transactions = shift.value(QLatin1String("shiftTransactions")).toArray();
        for (const QJsonValue& transactionValue : transactions) {
            QJsonObject transaction = transactionValue.toObject();
            const QString type = transaction.value(QLatin1String("type")).toString();
            const qint64 amount = JsonRead::toInt64(transaction.value(QLatin1String("amount")));
            if (type == kReplenishment)
                addSaturating(cash, amount);
            else if (type == kExpense)
                subtractSaturating(cash, amount);
            // The transaction is a copy, so the input stays as it was. Its other members pass
            // through unchanged, including those of a type that moves no cash; a type without a
            // title gets an empty name.
            transaction.insert(QLatin1String("point_id"), point.pointId);
            transaction.insert(QLatin1String("name"), m_typeTitles.value(type));
            entries.append(transaction);
        }
        const QJsonArray payments = shift.value(QLatin1String("paymentTypes")).toArray();
        for (const QJsonValue& paymentValue : payments) {
            const QJsonObject payment = paymentValue.toObject();
            if (JsonRead::isDeleted(payment))
                continue;
            const QString type = payment.value(QLatin1String("type")).toString();
            const qint64 amount = JsonRead::toInt64(payment.value(QLatin1String("amount")));
            // A payment of any other type enters neither sum.
            if (type == u"cash")
                addSaturating(cash, amount);
            else if (type == u"cashless")
                addSaturating(cashless, amount);
        }
    }
    return amountsEntry(point.pointId, cash, cashless);
}

void CashJournal::sortNewestFirst(QJsonArray& entries)
{
    // Each time is parsed once into a key, so the comparisons of the sort do not read JSON again.
    QList<std::pair<WallClock, QJsonValue>> keyed;
    keyed.reserve(entries.size());
    for (const QJsonValue& entry : entries) {
        const QString time = entry.toObject().value(QLatin1String("processed_at")).toString();
        keyed.append({WallClock::fromPattern(time), entry});
    }
    // An undated entry is older than every dated one.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Two undated entries compare as equal in both directions, which the sort needs for a
        // consistent order. Equal entries keep their incoming order, so an opening stays ahead of
        // a transaction of the same shift and second.
        if (!a.first.isValid() || !b.first.isValid())
            return a.first.isValid() && !b.first.isValid();
        return a.first > b.first;
    });
    QJsonArray sorted;
    for (const auto& [time, entry] : keyed)
        sorted.append(entry);
    entries = sorted;
}
