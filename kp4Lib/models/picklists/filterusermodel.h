#pragma once

#include "models/base/searchfilterproxymodel.h"

class UserModel;

// The staff whose name holds the search text.
class FilterUserModel : public SearchFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    FilterUserModel(UserModel* source, QObject* parent = nullptr);

public slots:
    void filterByName(const QString& name) { setSearchText(name); }
};
