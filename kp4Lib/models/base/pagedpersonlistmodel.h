#pragma once

#include "models/base/pagedselectablelistmodel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>

// A paged pick list of people (the guests, the staff): one entity per row with its own
// selection flag, the rows of each answer under one array key, a person shown by full name.
template<typename Person>
class PagedPersonListModel : public PagedSelectableListModel
{
public:
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

protected:
    PagedPersonListModel(int selectionRole, QLatin1String arrayKey, QObject* parent)
        : PagedSelectableListModel({selectionRole, BulkChange::ModelReset}, parent)
        , m_arrayKey(arrayKey)
    {}

    // The first page: a new listing with its page count.
    void startListingWith(const QJsonObject& firstPage)
    {
        startListing(firstPage);
        replaceRows(m_rows, validEntities<Person>(entriesOf(firstPage)));
    }

    void appendPage(const QJsonObject& answer) override
    {
        appendRows(m_rows, validEntities<Person>(entriesOf(answer)));
    }

    bool isRowSelected(int row) const override { return m_rows.at(row)->isSelected; }
    void storeRowSelected(int row, bool selected) override
    {
        m_rows.at(row)->isSelected = selected;
    }

    const Person& person(int row) const { return *m_rows.at(row); }

    // Last name, first name and patronymic; a missing part leaves its blank.
    QString fullName(int row) const
    {
        const Person& who = person(row);
        return QStringLiteral("%1 %2 %3").arg(who.lastname, who.firstname, who.patronymic);
    }

    template<typename Key>
    QList<Key> selectedKeys(Key Person::*key) const
    {
        QList<Key> keys;
        for (int row : selectedRows())
            keys.append(person(row).*key);
        return keys;
    }

    template<typename Key>
    void syncSelectionByKeys(Key Person::*key, const QList<Key>& keys)
    {
        syncSelection([&](int row) { return keys.contains(person(row).*key); });
    }

    template<typename Key>
    void setSelectedByKey(Key Person::*key, const Key& value, bool selected)
    {
        setRowSelected(rowOf(m_rows, key, value), selected);
    }

private:
    QJsonArray entriesOf(const QJsonObject& answer) const
    {
        return answer.value(m_arrayKey).toArray();
    }

    QLatin1String m_arrayKey;
    Rows<Person> m_rows;
};
