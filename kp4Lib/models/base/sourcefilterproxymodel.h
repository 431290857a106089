#pragma once

#include <QSortFilterProxyModel>
#include <QString>

// The filtering views share one shape: a fixed source given at construction, a full refilter
// whenever the source is reset or changes, and filter slots that ignore the value already held.
// The search text is a property: the page whose field drives it sets it when made and clears it
// when it goes, and the account reset clears it.
class SourceFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    explicit SourceFilterProxyModel(QAbstractItemModel* source, QObject* parent = nullptr);

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

signals:
    void searchTextChanged();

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
    bool matchesSearchText(const QString& value) const { return containsText(value, m_searchText); }

private:
    QString m_searchText;
};
