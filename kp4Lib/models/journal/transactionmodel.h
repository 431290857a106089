#pragma once

#include "entities/transaction.h"
#include "models/base/entitylistmodel.h"

#include <QtQml/qqmlregistration.h>

// The cash journal: shift openings and closings and the cash transactions, with the journal's
// income and expense, an hourly running chart of both, and the takings of one point.
// Money is in kopecks; sums are 64-bit so a long journal of a large chain cannot wrap.
class TransactionModel : public EntityListModel<Transaction>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qint64 cash READ getcash NOTIFY cashChanged)
    Q_PROPERTY(qint64 cashless READ getcashless NOTIFY cashlessChanged)
    Q_PROPERTY(qint64 income READ getincome NOTIFY incomeChanged)
    Q_PROPERTY(qint64 expense READ getexpense NOTIFY expenseChanged)
    Q_PROPERTY(QJsonArray hoursChart READ gethoursChart NOTIFY hoursChartChanged)

public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        pointIdRole,
        uuidRole,
        shiftUuidRole,
        typeRole,
        nameRole,
        amountRole,
        commentRole,
        createdAtRole,
        processedAtRole,
    };
    Q_ENUM(Roles)

    explicit TransactionModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void update(const QJsonObject& data);
    Q_INVOKABLE void amountsByPoinId(int pointId);
    void clearModel();
    void updateIncomeExpenseChart();

    qint64 getcash() const { return m_cash; }
    qint64 getcashless() const { return m_cashless; }
    qint64 getincome() const { return m_income; }
    qint64 getexpense() const { return m_expense; }
    QJsonArray gethoursChart() const { return m_hoursChart; }

signals:
    void cashChanged();
    void cashlessChanged();
    void incomeChanged();
    void expenseChanged();
    void hoursChartChanged();

protected:
    QVariant roleValue(const Transaction& row, int role) const override;

private:
    QJsonArray m_pointsAmounts;
    qint64 m_cash = 0;
    qint64 m_cashless = 0;
    qint64 m_income = 0;
    qint64 m_expense = 0;
    QJsonArray m_hoursChart;
};
