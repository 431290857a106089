/*
 * Turns a gap's split into model signals for views.
 */
#include "assistant/answer/shownrowsmodel.h"

ShownRows::Notify ShownRowsModel::rowsNotify()
{
    // The callbacks capture `this`, so they must not outlive the model.
    return {[this](int first, int last) { beginInsertRows(QModelIndex(), first, last); },
            [this] { endInsertRows(); },
            [this](int at) {
                emit dataChanged(index(at), index(at));
            }};
}
