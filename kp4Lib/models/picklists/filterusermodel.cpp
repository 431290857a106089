/*
 * Sets up the staff search, which compares the name alone.
 */
#include "models/picklists/filterusermodel.h"

#include "models/picklists/usermodel.h"

FilterUserModel::FilterUserModel(UserModel* source, QObject* parent)
    : SearchFilterProxyModel(source, {UserModel::NameRole}, parent)
{}
