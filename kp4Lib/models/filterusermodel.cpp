/*
 * Searches the users by the name role alone.
 */
#include "filterusermodel.h"

#include "usermodel.h"

FilterUserModel::FilterUserModel(UserModel* source, QObject* parent)
    : SearchFilterProxyModel(source, {UserModel::NameRole}, parent)
{}
