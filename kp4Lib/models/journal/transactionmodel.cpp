/*
 * Turns a journal answer into transaction rows, income and expense totals and a 24-hour chart.
 * update stores the per-point amounts, replaces the rows and then computes the figures from them.
 * amountsByPoinId later picks one point's cash and cashless amounts out of the stored array, so it
 * depends on an earlier update.
 */
#include "models/journal/transactionmodel.h"

#include "entities/jsonread.h"
#include "entities/saturating.h"

#include <array>

namespace {

bool countsAsIncome(const QString& type)
{
    // These two types are income; updateIncomeExpenseChart books every other type as expense.
    return type == QLatin1String("replenishment") || type == QLatin1String("shiftOpen");
}

qint64 kopecks(const QJsonValue& value)
{
    return JsonRead::toTruncatedInt64(value);
}

} // namespace

TransactionModel::TransactionModel(QObject* parent)
    : EntityListModel(parent)
{}

QHash<int, QByteArray> TransactionModel::roleNames() const
{
    return {{idRole, "idRole"},
            {pointIdRole, "pointIdRole"},
            {uuidRole, "uuidRole"},
            {shiftUuidRole, "shiftUuidRole"},
            {typeRole, "typeRole"},
            {nameRole, "nameRole"},
            {amountRole, "amountRole"},
            {commentRole, "commentRole"},
            {createdAtRole, "createdAtRole"},
            {processedAtRole, "processedAtRole"}};
}

QVariant TransactionModel::roleValue(const Transaction& row, int role) const
{
    switch (role) {
    case idRole:
        return row.id;
    case pointIdRole:
        return row.pointId;
    case uuidRole:
        return row.uuid;
    case shiftUuidRole:
        return row.shiftUuid;
    case typeRole:
        return row.type;
    case nameRole:
        return row.name;
    case amountRole:
        return row.amount;
    case commentRole:
        return row.comment;
    case createdAtRole:
        return row.createdAt;
    case processedAtRole:
        // An invalid date becomes an empty string; a valid one loses its time of day.
        return row.processedAt.isValid() ? row.processedAt.toString(QStringLiteral("yyyy-MM-dd"))
                                         : QString();
    default:
        return {};
    }
}

void TransactionModel::update(const QJsonObject& data)
{
    // Kept as raw JSON, since the point is known only when amountsByPoinId is called.
    m_pointsAmounts = data.value(QStringLiteral("pointsAmounts")).toArray();
    resetRows(entitiesFrom(data.value(QStringLiteral("transactions")).toArray()));
    // Must follow resetRows, because it sums whatever rows() holds.
    updateIncomeExpenseChart();
}

void TransactionModel::clearModel()
{
    resetRows({});
}

void TransactionModel::updateIncomeExpenseChart()
{
    // The braces zero all 24 slots, so hours without transactions add nothing.
    std::array<qint64, 24> incomeByHour{};
    std::array<qint64, 24> expenseByHour{};
    qint64 income = 0;
    qint64 expense = 0;
    for (const Transaction* row : rows()) {
        // An invalid time reports hour -1, which would index outside the arrays. Such rows are
        // left out of the totals as well as the chart.
        if (!row->createdAt.isValid())
            continue;
        const int hour = row->createdAt.time().hour();
        if (countsAsIncome(row->type)) {
            addSaturating(income, row->amount);
            addSaturating(incomeByHour[hour], row->amount);
        } else {
            addSaturating(expense, row->amount);
            addSaturating(expenseByHour[hour], row->amount);
        }
    }
    QJsonArray chart;
    qint64 runningIncome = 0;
    qint64 runningExpense = 0;
    for (int hour = 0; hour < 24; ++hour) {
        // The chart is cumulative: income of 100 at 9 and 50 at 11 gives 0 up to hour 8, 100 for
        // hours 9 and 10, and 150 from 11 on.
        addSaturating(runningIncome, incomeByHour[hour]);
        addSaturating(runningExpense, expenseByHour[hour]);
        chart.append(QJsonObject{{QStringLiteral("hour"), hour},
                                 {QStringLiteral("income"), double(runningIncome)},
                                 {QStringLiteral("expense"), double(runningExpense)}});
    }
    // Each signal follows its own member, so a slot on incomeChanged still finds the previous
    // expense and chart.
    m_income = income;
    emit incomeChanged();
    m_expense = expense;
    emit expenseChanged();
    m_hoursChart = chart;
    emit hoursChartChanged();
}

void TransactionModel::amountsByPoinId(int pointId)
{
    // The const view keeps the loop from detaching the shared array.
    for (const QJsonValue& value : std::as_const(m_pointsAmounts)) {
        const QJsonObject entry = value.toObject();
        // A missing or non-numeric "point_id" reads as 0. The loop does not stop at a match, so
        // with several entries for one point the last one's amounts remain.
        if (entry.value(QStringLiteral("point_id")).toInt() != pointId)
            continue;
        m_cash = kopecks(entry.value(QStringLiteral("cashAmount")));
        emit cashChanged();
        m_cashless = kopecks(entry.value(QStringLiteral("cashlessAmount")));
        emit cashlessChanged();
    }
}
