/*
 * Reports zero rows and an invalid value for whatever index and role is asked.
 */
#include "filtersmodel.h"

FiltersModel::FiltersModel(AppEnv* env, QObject* parent)
    : QAbstractListModel(parent)
    , m_env(env)
{}

int FiltersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 0;
}

QVariant FiltersModel::data(const QModelIndex&, int) const
{
    return {};
}
