/*
 * Sets up the client search by naming the two roles whose text is compared.
 */
#include "models/picklists/filterclientsmodel.h"

#include "models/picklists/clientmodel.h"

FilterClientsModel::FilterClientsModel(ClientModel* source, QObject* parent)
    : SearchFilterProxyModel(source, {ClientModel::NameRole, ClientModel::PhoneNumberRole}, parent)
{}
