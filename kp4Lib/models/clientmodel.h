#pragma once

#include "client.h"
#include "pagedselectablelistmodel.h"

#include <QList>
#include <QString>

// The loyalty clients (guests) of the order filters, read page by page and chosen by uuid.
class ClientModel : public PagedSelectableListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Roles { UuidRole = Qt::UserRole + 1, NameRole, PhoneNumberRole, IsSelectedRole };

    explicit ClientModel(QObject* parent = nullptr);
    ~ClientModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // The first page: a new listing with its page count.
    void update(const QJsonObject& data);
    QList<QString> getSelectedClientUuids() const;
    void syncSelectionByUuids(const QList<QString>& uuids);
    void setClientSelected(const QString& uuid, bool isSelected);
    void resetSelectedClients() { clearSelection(); }

protected:
    APIFuture requestPage(KPNolvaApi& api, int page) override;
    void appendPage(const QJsonObject& answer) override;
    bool isRowSelected(int row) const override { return m_rows.at(row)->isSelected; }
    void storeRowSelected(int row, bool selected) override
    {
        m_rows.at(row)->isSelected = selected;
    }
    QJsonObject rowFilterSelection(int row) const override;

private:
    QString name(int row) const;

    Rows<Client> m_rows;
};
