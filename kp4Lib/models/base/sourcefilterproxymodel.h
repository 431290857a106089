#pragma once

#include <QSortFilterProxyModel>

// The filtering views share one shape: a fixed source given at construction, a full refilter
// whenever the source is reset or changes, and filter slots that ignore the value already held.
class SourceFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SourceFilterProxyModel(QAbstractItemModel* source, QObject* parent = nullptr);

protected:
    // Stores `value` in `held` and refilters; false (and nothing done) when it is already held.
    template<typename T>
    bool changeFilter(T& held, const T& value)
    {
        if (held == value)
            return false;
        held = value;
        invalidateFilter();
        return true;
    }

    QVariant sourceValue(int sourceRow, int role) const;
    // Case-insensitive substring match; an empty needle matches everything.
    static bool containsText(const QString& haystack, const QString& needle);
};
