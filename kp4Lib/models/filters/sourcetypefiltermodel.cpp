/*
 * Supplies the order source choices: fixed keys for comparing and chips, and titles translated
 * when the model is constructed.
 */
#include "models/filters/sourcetypefiltermodel.h"

SourceTypeFilterModel::SourceTypeFilterModel(QObject* parent)
    : FixedFilterListModel(QStringLiteral("orderSourceType"),
                           {{QStringLiteral("self"), tr("В заведении")},
                            {QStringLiteral("delivery"), tr("Доставка")},
                            {QStringLiteral("pickup"), tr("Самовывоз")}},
                           parent)
{}
