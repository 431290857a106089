#pragma once

#include "entities/salesfigures.h"

#include <QtQml/qqmlregistration.h>

// The figures of the whole business, summed over its points. One instance: AppEnv.business.
// `id`, `name` and `address` stay empty; no owner-API answer names the business itself.
class Business : public SalesFigures
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit Business(QObject* parent = nullptr);
    ~Business() override;
};
