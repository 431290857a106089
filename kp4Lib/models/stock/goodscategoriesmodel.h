/*
 * Declares a Qt list model for drilling down through JSON data: one array for the whole tree,
 * another for a level, and row numbers as the path. lastCategory has a change signal, so bindings
 * can follow it.
 */
#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QList>

// Walks a tree of goods categories level by level along a path of row indexes.
class GoodsCategoriesModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString lastCategory READ lastCategory NOTIFY lastCategoryChanged)

public:
    enum Roles {
        // Custom roles start above Qt::UserRole to stay clear of Qt's built-in ones.
        idRole = Qt::UserRole + 1,
        nameRole,
    };
    Q_ENUM(Roles)

    explicit GoodsCategoriesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString lastCategory() const { return m_lastCategory; }
    void clearModel();

public slots:
    void update(const QJsonObject& data);
    int pushLvl(int index);
    int pop();

signals:
    void lastCategoryChanged();

private:
    int walkPath();

    QString m_lastCategory;
    QList<int> m_path;
    QJsonArray m_tree;
    QJsonArray m_level;
};
