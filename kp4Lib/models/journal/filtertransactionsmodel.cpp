/*
 * Shows the transactions of one chosen point, refiltering when the choice changes.
 */
#include "models/journal/filtertransactionsmodel.h"

#include "models/journal/transactionmodel.h"

FilterTransactionsModel::FilterTransactionsModel(TransactionModel* source, QObject* parent)
    : SourceFilterProxyModel(source, parent)
{}

void FilterTransactionsModel::filterByPointId(int pointId)
{
    changeFilter(m_pointId, pointId);
}

bool FilterTransactionsModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // After filterByPointId(7) a row with point id 7 stays and one with 3 is hidden.
    return m_pointId == 0
           || sourceValue(sourceRow, TransactionModel::pointIdRole).toInt() == m_pointId;
}
