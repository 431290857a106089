#pragma once

#include "assistant/answer/shownrows.h"

#include <QAbstractListModel>

// A list model whose rows are, at least in part, `ShownRows` entries: it tells a view the rows a
// shown row inserts and the row it changes.
class ShownRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // The model's changes as `ShownRows::show` tells them.
    ShownRows::Notify rowsNotify();
};
