/*
 * Supplies the payment method choices. The keys are fixed identifiers, while the titles are
 * translated once, when the model is built.
 */
#include "models/filters/paymentmethodfiltermodel.h"

PaymentMethodFilterModel::PaymentMethodFilterModel(QObject* parent)
    : FixedFilterListModel(QStringLiteral("paymentMethod"),
                           {{QStringLiteral("cashless"), tr("Карта")},
                            {QStringLiteral("cash"), tr("Наличные")},
                            {QStringLiteral("bonus"), tr("Бонусы")}},
                           parent)
{}
