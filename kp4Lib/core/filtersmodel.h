#pragma once

#include "models/filters/filterselection.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class FixedFilterListModel;

// What the chips name, each list in order of first appearance without repeats.
struct CollectedChipSelections
{
    QStringList paymentStatusKeys;
    QStringList paymentMethodKeys;
    QStringList sourceTypeKeys;
    QStringList pointUuids;
    QStringList shiftUuids;
    QList<int> userIds;
    QStringList clientUuids;
    bool hasPeriod = false;
    QJsonObject periodSelection;
};

// In core: applying the chips writes AppEnv's selection, which the models below may not see.
//
// The filter chips of the order-filters page. The chips are the pending choice; applying them
// writes the selection that the figures and the orders follow into AppEnv, and removing a chip
// withdraws the applied filter of its type at once. Every change of the list is a model reset.
class FiltersModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString pendingPeriodTitle READ pendingPeriodTitle NOTIFY changed)

public:
    enum Roles { TypeRole = Qt::UserRole + 1, TitleRole, DataRole };

    // The model uses env, which must outlive it.
    explicit FiltersModel(AppEnv* env, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_chips.size()); }
    QString pendingPeriodTitle() const;
    QJsonObject pendingPeriodData() const;
    CollectedChipSelections collectChipSelections() const;

    static bool isGroupableFilterType(const QString& type);
    static bool isKeyedFilterType(const QString& type);
    static QString groupedTitleForType(const QString& type, int n);
    bool hasChip(const FilterSelection& chip) const;

    // The steps that write one part of the applied selection; none emits a signal of this model.
    void processPointSelection(const QList<QString>& uuids);
    void processShiftSelection(const QList<QString>& uuids);
    void processPeriodSelection(const QJsonObject& periodChip);
    void processUserSelection(const QList<int>& ids);
    void processClientSelection(const QList<QString>& uuids);
    void resetPeriodAndShiftFilters();
    void applyFilterRemovalByType(const QString& type, const QJsonObject& chip);
    void applyKeyedFiltersFromChips(const QString& type);

public slots:
    void appendSelectedFilter(const QJsonObject& obj);
    void replaceFiltersOfType(const QString& type, const QJsonArray& selections);
    void removeFiltersOfType(const QString& type, bool applyRemoval = true);
    // Every chip but the period's, which names no id of an account: what a change of account
    // leaves. Applies nothing.
    void keepOnlyPeriodChip();
    void removeSelectedFilter(const QJsonObject& obj);
    void removeAtRow(int row);
    void clearAll();
    QJsonObject selectionJsonByRow(int row) const;
    void aplySelectedFilters(int orderAmountMinRubles = 0, int orderAmountMaxRubles = 0,
                             bool filterByOrderAmount = false);
    void resetFilters();
    void normalizeChipList();
    void syncSelectionModels();
    void toggleFilter(const QJsonObject& obj);
    // "Сбросить" of a paged pick list (staff, guests): no row marked, and the chips' choices of
    // rows not loaded yet are dropped too at the next "Выбрать", not brought back.
    void resetPicks(const QString& type);
    void togglePeriodFilter(const QJsonObject& periodJson);

signals:
    void changed();
    void needUpdateDependentOnFilters();

private:
    struct KeyedTarget;
    KeyedTarget keyedTarget(const QString& type) const;
    void filterOrdersByKeys(const QString& type, const QStringList& keys, bool isInvalidate);
    void applyKeys(const QString& type, const QStringList& keys, bool isInvalidate);
    void clearKeyedSelection(const QString& type);
    void setTodayPeriod();

    void appendUniqueChipSelection(QList<FilterSelection>& list, const FilterSelection& chip) const;
    void appendUniqueGroupItem(QJsonArray& array, const QJsonObject& item) const;
    void absorbGroupableChip(CollectedChipSelections& out, const FilterSelection& chip) const;
    void absorbKeyedChip(CollectedChipSelections& out, const FilterSelection& chip) const;
    void collectGroupItems(CollectedChipSelections& out, const QJsonObject& item) const;
    static void appendUnique(QStringList& list, const QString& value);
    static void appendUnique(QList<int>& list, int value);
    static FilterSelection groupedChip(const QString& type, const QJsonArray& items);
    // Drops the chips of type, and shift and period chips drop each other; no reset of its own.
    void dropChipsOfType(const QString& type);

    struct PagedPickList
    {
        QAbstractItemModel* model = nullptr;
        int keyRole = 0;
        int selectedRole = 0;
    };
    PagedPickList pagedPickList(const QString& type) const;
    void watchPagedPickLists();
    QJsonArray itemsOfType(const QString& type) const;
    QStringList loadedKeys(const QString& type) const;
    // The selections of a pick list with the earlier choices of rows it has not loaded yet.
    QJsonArray withUnloadedChoices(const QString& type, const QJsonArray& selections) const;
    void markArrivedRows(const QString& type, int first, int last);

    AppEnv* m_env;
    QList<FilterSelection> m_chips;
    // The paged pick lists reset since their chips last changed.
    QSet<QString> m_picksReset;
};
