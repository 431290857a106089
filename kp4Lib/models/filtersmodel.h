/*
 * Declares a list model that is given the application environment and offers two signals about
 * filter changes.
 */
#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The pending filter chips of the filters page.
class FiltersModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit FiltersModel(AppEnv* env, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void changed();
    void needUpdateDependentOnFilters();

private:
    // Kept as a plain pointer; this class does not delete it.
    AppEnv* m_env;
};
