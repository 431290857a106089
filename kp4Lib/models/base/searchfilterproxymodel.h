#pragma once

#include <QList>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// A view that keeps its source's order and shows the rows in which one of the given roles holds
// the search text, ignoring case. The text is matched literally: it is never a pattern. The text
// is a property: the page or drawer whose field drives it sets it, and the account reset clears
// it.
class SearchFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Reached only through AppEnv")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    const QString& searchText() const { return m_searchText; }
    // Stores a new text and filters again; the text already held changes nothing.
    void setSearchText(const QString& text);

signals:
    void searchTextChanged();

protected:
    SearchFilterProxyModel(QAbstractItemModel* source, QList<int> searchRoles, QObject* parent);

    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

    bool matchesSearch(const QString& value) const;
    bool searchRolesMatch(int sourceRow, const QModelIndex& sourceParent) const;

private:
    QList<int> m_searchRoles;
    QString m_searchText;
};
