/*
 * Searches the clients by full name or by phone number.
 */
#include "filterclientsmodel.h"

#include "clientmodel.h"

FilterClientsModel::FilterClientsModel(ClientModel* source, QObject* parent)
    : SearchFilterProxyModel(source, {ClientModel::NameRole, ClientModel::PhoneNumberRole}, parent)
{}
