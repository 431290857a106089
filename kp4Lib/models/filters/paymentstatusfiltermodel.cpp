/*
 * Supplies five payment status choices to the fixed list, with full and partial payment, and full
 * and partial return, as separate keys. The titles are translated at construction, the keys are
 * not.
 */
#include "models/filters/paymentstatusfiltermodel.h"

PaymentStatusFilterModel::PaymentStatusFilterModel(QObject* parent)
    : FixedFilterListModel(QStringLiteral("paymentStatus"),
                           {{QStringLiteral("isPaid"), tr("Оплачен")},
                            {QStringLiteral("isPartlyPaid"), tr("Частично оплачен")},
                            {QStringLiteral("isNotPaid"), tr("Не оплачен")},
                            {QStringLiteral("isReturned"), tr("Возврат")},
                            {QStringLiteral("isPartlyReturned"), tr("Частичный возврат")}},
                           parent)
{}
