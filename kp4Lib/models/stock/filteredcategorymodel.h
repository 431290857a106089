#pragma once

#include "models/base/sourcefilterproxymodel.h"

#include <QtQml/qqmlregistration.h>

class CategoryModel;

// The category list of the remains page, searched by name.
class FilteredCategoryModel : public SourceFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit FilteredCategoryModel(CategoryModel* source, QObject* parent = nullptr);

public slots:
    void filterByName(const QString& name) { setSearchText(name); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
};
