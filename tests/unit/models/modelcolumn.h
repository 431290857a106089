#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// One role of every row, read as text, top to bottom.
inline QStringList column(const QAbstractItemModel& model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(role).toString());
    return values;
}
