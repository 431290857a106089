#pragma once

#include "models/base/searchfilterproxymodel.h"

class ClientModel;

// The clients whose name or phone number holds the search text.
class FilterClientsModel : public SearchFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    FilterClientsModel(ClientModel* source, QObject* parent = nullptr);

public slots:
    void filterByName(const QString& name) { setSearchText(name); }
};
