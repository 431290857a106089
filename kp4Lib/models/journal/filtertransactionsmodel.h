/*
 * Declares a proxy over the transactions that filters by point id and leaves the inherited search
 * text out of its row test.
 */
#pragma once

#include "models/base/sourcefilterproxymodel.h"

class TransactionModel;

// The cash journal of one point (0: every point).
class FilterTransactionsModel : public SourceFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterTransactionsModel(TransactionModel* source, QObject* parent = nullptr);

    Q_INVOKABLE void filterByPointId(int pointId);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // The initial 0 lets every row through until a point is chosen.
    int m_pointId = 0;
};
