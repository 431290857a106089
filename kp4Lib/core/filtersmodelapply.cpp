// Applying the chips to the selection held by AppEnv, and withdrawing it.
#include "core/appenv.h"
#include "core/filtersmodel.h"
#include "core/perioddays.h"
#include "entities/saturating.h"
#include "models/orders/filteredordersmodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/usermodel.h"

namespace {

// Only the day counts, and it is the day of the chip's own local time: read as a local date-time
// Qt keeps the date even where a clock change skips that day's midnight.
QDate chipDay(const QJsonObject& periodChip, const char* bound)
{
    // An absent or unreadable bound comes back as an invalid QDate.
    const QString text = periodChip.value(QLatin1String("data"))
                                 .toObject()
                                 .value(QLatin1String(bound))
                                 .toString();
    return QDateTime::fromString(text, Qt::ISODateWithMs).date();
}

// The amount fields take any whole number; a bound past what kopecks in an int can hold means
// "no bound that way" rather than an overflow.
int kopecksOf(int rubles)
{
    // The product is formed in 64 bits, since it can leave the int range: 21474836 rubles make
    // 2147483600 kopecks and still fit, while 21474837 make 2147483700, past the limit of
    // 2147483647.
    return narrowSaturating<int>(qint64(rubles) * 100);
}

} // namespace

// Where one keyed type keeps its state: its pick list, its applied keys and the caption shown for
// them. The pointers are borrowed from AppEnv, so writing through them changes the applied
// selection directly.
struct FiltersModel::KeyedTarget
{
    FixedFilterListModel* list = nullptr;
    QList<QString>* keys = nullptr;
    QString* caption = nullptr;
};

FiltersModel::KeyedTarget FiltersModel::keyedTarget(const QString& type) const
{
    if (type == QLatin1String("paymentStatus"))
        return {m_env->paymentStatusFilterModel, &m_env->selectedPaymentStatusKeys,
                &m_env->selectedOrderStatusName};
    if (type == QLatin1String("paymentMethod"))
        return {m_env->paymentMethodFilterModel, &m_env->selectedPaymentMethodKeys,
                &m_env->selectedPaymentMethodName};
    if (type == QLatin1String("orderSourceType"))
        return {m_env->sourceTypeFilterModel, &m_env->selectedSourceTypeKeys,
                &m_env->selectedSourceTypeName};
    // The null list tells applyKeys that the type is not a keyed one.
    return {};
}

void FiltersModel::filterOrdersByKeys(const QString& type, const QStringList& keys,
                                      bool isInvalidate)
{
    // isInvalidate is passed through unchanged, so that a caller setting several filters can pass
    // false and invalidate the model once at the end.
    FilteredOrdersModel* orders = m_env->filteredOrdersModel;
    if (type == QLatin1String("paymentStatus"))
        orders->filterByPaymentStatuses(keys, isInvalidate);
    else if (type == QLatin1String("paymentMethod"))
        orders->filterByPaymentMethods(keys, isInvalidate);
    else if (type == QLatin1String("orderSourceType"))
        orders->filterBySourceTypes(keys, isInvalidate);
}

// Makes keys the whole applied choice of one keyed type. An empty list is applied too, which is
// how a type whose chips are gone loses its earlier choice. A type that is not keyed is ignored.
void FiltersModel::applyKeys(const QString& type, const QStringList& keys, bool isInvalidate)
{
    const KeyedTarget target = keyedTarget(type);
    if (!target.list)
        return;
    // The rows are marked first because the caption is read back from the pick list and has to
    // describe the new marks.
    target.list->setIsSelectedByKeys(keys);
    *target.keys = keys;
    *target.caption = target.list->getSelectedFiltersName();
    filterOrdersByKeys(type, keys, isInvalidate);
}

// The type must be a keyed one, as the pointers are used without a check. The orders model is not
// touched here, so both callers clear its filter for the type themselves.
void FiltersModel::clearKeyedSelection(const QString& type)
{
    const KeyedTarget target = keyedTarget(type);
    target.keys->clear();
    target.caption->clear();
    target.list->resetSelectedFilters();
}

void FiltersModel::processPointSelection(const QList<QString>& uuids)
{
    // No points means the whole business, so selectEntity has to change together with the uuids.
    // The list of shifts to choose from is narrowed or widened along with the orders.
    if (uuids.isEmpty()) {
        m_env->selectEntity = QStringLiteral("business");
        m_env->selectedPointUuids.clear();
        m_env->pointModel->resetSelectedPoints();
        // The header name comes from the point model, so it is read only after the marks there
        // have been reset.
        m_env->selectedPointsName = m_env->pointModel->getPointHeaderName();
        m_env->filteredOrdersModel->filterByAllBusiness(false);
        m_env->filterShiftModel->filterByAllBusiness();
        return;
    }
    m_env->selectEntity = QStringLiteral("point");
    m_env->selectedPointUuids = uuids;
    m_env->pointModel->syncSelectionByUuids(uuids);
    m_env->selectedPointsName = m_env->pointModel->getPointHeaderName();
    m_env->filteredOrdersModel->filterByPointUuids(uuids, false);
    m_env->filterShiftModel->filterByPoints(uuids);
}

void FiltersModel::processShiftSelection(const QList<QString>& uuids)
{
    // An empty list leaves the current selection alone and does not clear it. Shifts are withdrawn
    // by processPeriodSelection or resetPeriodAndShiftFilters, which put a period in their place.
    if (uuids.isEmpty())
        return;
    m_env->isUsePeriodFilter = false;
    // The comparison moves a period back; shifts have none.
    m_env->showPreviousPeriodAmounts = false;
    m_env->selectedShiftUuids = uuids;
    m_env->shiftModel->syncSelectionByUuids(uuids);
    m_env->selectedShiftName = m_env->shiftModel->getSelectedShiftsName();
    m_env->filteredOrdersModel->filterByShiftUuids(uuids, false);
}

void FiltersModel::processPeriodSelection(const QJsonObject& periodChip)
{
    // A period and shifts exclude each other, so the shift marks, uuids and caption are dropped
    // before the period is set.
    m_env->isUsePeriodFilter = true;
    m_env->shiftModel->clearSelectedShifts();
    m_env->selectedShiftUuids.clear();
    m_env->selectedShiftName.clear();
    const QString title = periodChip.value(QLatin1String("title")).toString();
    // A preset's chip names its days from today: they are the days of today's clock, whenever
    // the chip was made.
    const QJsonArray days = periodChip.value(QLatin1String("data"))
                                    .toObject()
                                    .value(QLatin1String("days"))
                                    .toArray();
    // Exactly two numbers mark a preset, for example 0 and 0 for today alone, the same pair that
    // setTodayPeriod passes. Anything else is read as a chosen range, from the start of its first
    // day to the end of its last, so both days count in full.
    if (days.size() == 2 && days.at(0).isDouble() && days.at(1).isDouble())
        m_env->setPresetPeriod(days.at(0).toInt(), days.at(1).toInt(), title);
    else
        m_env->setChosenPeriod(PeriodDays::startOf(chipDay(periodChip, "start")),
                               PeriodDays::endOf(chipDay(periodChip, "end")), title);
    m_env->notify(AppEnv::Selection);
}

void FiltersModel::processUserSelection(const QList<int>& ids)
{
    m_env->selectedUserIds = ids;
    // An empty list takes the reset call of the pick list, and the same empty list then goes to
    // the orders filter, as it does in resetFilters.
    if (ids.isEmpty())
        m_env->userModel->resetSelectedUsers();
    else
        m_env->userModel->syncSelectionByIds(ids);
    m_env->filteredOrdersModel->filterByUserIds(ids, false);
}

void FiltersModel::processClientSelection(const QList<QString>& uuids)
{
    m_env->selectedClientUuids = uuids;
    if (uuids.isEmpty())
        m_env->clientModel->resetSelectedClients();
    else
        m_env->clientModel->syncSelectionByUuids(uuids);
    m_env->filteredOrdersModel->filterByClientUuids(uuids, false);
}

// Writes the pending chips into the applied selection. Points, users, guests and the keyed types
// are written even when they have no chips, which withdraws what was applied before. The period
// and shifts are the exception: with neither chip present, the current ones stay.
void FiltersModel::aplySelectedFilters(int orderAmountMinRubles, int orderAmountMaxRubles,
                                       bool filterByOrderAmount)
{
    // This has to be worked out before processPointSelection overwrites the fields it compares. It
    // matters when no point chip is left: if points a and b were applied, the stored list differs
    // from the empty one and the figures must follow.
    const CollectedChipSelections chips = collectChipSelections();
    // Applying without point chips selects the whole business, which changes the figures as
    // much as choosing points does.
    const bool pointsChanged = m_env->selectedPointUuids != chips.pointUuids
                               || m_env->selectEntity
                                          != (chips.pointUuids.isEmpty() ? QLatin1String("business")
                                                                         : QLatin1String("point"));
    processPointSelection(chips.pointUuids);
    // Shifts win when the chips hold both shifts and a period; the period is then not applied.
    if (!chips.shiftUuids.isEmpty())
        processShiftSelection(chips.shiftUuids);
    else if (chips.hasPeriod)
        processPeriodSelection(chips.periodSelection);
    processUserSelection(chips.userIds);
    processClientSelection(chips.clientUuids);
    applyKeys(QStringLiteral("paymentStatus"), chips.paymentStatusKeys, false);
    applyKeys(QStringLiteral("paymentMethod"), chips.paymentMethodKeys, false);
    applyKeys(QStringLiteral("orderSourceType"), chips.sourceTypeKeys, false);

    FilteredOrdersModel* orders = m_env->filteredOrdersModel;
    m_env->orderAmountFilterEnabled = filterByOrderAmount;
    // The arguments are whole rubles and the stored bounds are kopecks, so 150 becomes 15000. With
    // the filter off the bounds are stored as 0, so no old range remains beside the cleared flag.
    m_env->orderAmountFilterMin = filterByOrderAmount ? kopecksOf(orderAmountMinRubles) : 0;
    m_env->orderAmountFilterMax = filterByOrderAmount ? kopecksOf(orderAmountMaxRubles) : 0;
    if (filterByOrderAmount)
        orders->filterByOrderAmount(m_env->orderAmountFilterMin, m_env->orderAmountFilterMax,
                                    false);
    else
        orders->resetOrderAmountFilter(false);
    // The filter calls in this method and its steps pass false, so the orders are filtered again
    // once, with every new condition in place, and not once per condition.
    orders->invalidate();

    // A changed period, shift or point affects the dependent data, so the wider signal goes out.
    // When only users, guests, keyed types or the amount changed, observers of the selection are
    // notified and nothing more.
    if (chips.hasPeriod || !chips.shiftUuids.isEmpty() || !chips.pointUuids.isEmpty()
        || pointsChanged)
        emit needUpdateDependentOnFilters();
    else
        m_env->notify(AppEnv::Selection);
}

// Day offsets 0 and 0 make today both the first and the last day. Nothing is filtered or announced
// here; both callers do that afterwards.
void FiltersModel::setTodayPeriod()
{
    m_env->isUsePeriodFilter = true;
    m_env->setPresetPeriod(0, 0, tr("Сегодня"));
}

// Falls back to today, whichever of the two was applied. It notifies and emits
// needUpdateDependentOnFilters itself, so applyFilterRemovalByType adds no signal after calling
// it.
void FiltersModel::resetPeriodAndShiftFilters()
{
    m_env->shiftModel->clearSelectedShifts();
    m_env->selectedShiftUuids.clear();
    m_env->selectedShiftName.clear();
    setTodayPeriod();
    m_env->filteredOrdersModel->filterByShiftUuids({}, false);
    // The bounds are read from AppEnv, so today's period must have been set before this call.
    m_env->filteredOrdersModel->filterByPeriod(m_env->periodStart, m_env->periodEnd, false);
    m_env->notify(AppEnv::Selection);
    emit needUpdateDependentOnFilters();
}

// Clears the chips and the applied selection together, down to today and the whole business. The
// same state lives in the AppEnv fields, the marks of the pick lists and the orders filters, so a
// new kind of filter has to be reset in all three.
void FiltersModel::resetFilters()
{
    beginResetModel();
    m_chips.clear();
    endResetModel();
    // This goes out before the applied selection is reset, so a directly connected handler still
    // reads the old selection from AppEnv.
    emit changed();

    setTodayPeriod();
    m_env->selectedShiftUuids.clear();
    m_env->selectedShiftName.clear();
    m_env->shiftModel->clearSelectedShifts();
    m_env->selectEntity = QStringLiteral("business");
    m_env->selectedPointUuids.clear();
    m_env->pointModel->resetSelectedPoints();
    m_env->selectedPointsName = m_env->pointModel->getPointHeaderName();
    // This clears the keys, captions and marks only; the matching order filters are emptied
    // further down.
    for (const char* type : {"paymentStatus", "paymentMethod", "orderSourceType"})
        clearKeyedSelection(QLatin1String(type));
    m_env->selectedUserIds.clear();
    m_env->userModel->resetSelectedUsers();
    m_env->selectedClientUuids.clear();
    m_env->clientModel->resetSelectedClients();
    m_env->orderAmountFilterEnabled = false;
    m_env->orderAmountFilterMin = 0;
    m_env->orderAmountFilterMax = 0;

    FilteredOrdersModel* orders = m_env->filteredOrdersModel;
    orders->filterByPaymentStatuses({}, false);
    orders->filterByPaymentMethods({}, false);
    orders->filterBySourceTypes({}, false);
    orders->resetOrderAmountFilter(false);
    orders->filterByAllBusiness(false);
    orders->filterByShiftUuids({}, false);
    orders->filterByUserIds({}, false);
    orders->filterByClientUuids({}, false);
    orders->filterByPeriod(m_env->periodStart, m_env->periodEnd, false);
    // One pass over the orders, after all the filters above have been replaced.
    orders->invalidate();

    // Both announcements come last, so their receivers find the fields and the filtered orders
    // already reset.
    m_env->notify(AppEnv::Selection);
    emit needUpdateDependentOnFilters();
}

// Makes the pick lists show the pending chips. Only marks are changed: the selection fields of
// AppEnv and the orders filters are not written here, so unapplied chips can be shown. A type
// without chips has its marks cleared, so none remain from an earlier choice.
void FiltersModel::syncSelectionModels()
{
    const CollectedChipSelections chips = collectChipSelections();
    m_env->paymentStatusFilterModel->setIsSelectedByKeys(chips.paymentStatusKeys);
    m_env->paymentMethodFilterModel->setIsSelectedByKeys(chips.paymentMethodKeys);
    m_env->sourceTypeFilterModel->setIsSelectedByKeys(chips.sourceTypeKeys);
    if (chips.pointUuids.isEmpty())
        m_env->pointModel->resetSelectedPoints();
    else
        m_env->pointModel->syncSelectionByUuids(chips.pointUuids);
    if (chips.shiftUuids.isEmpty())
        m_env->shiftModel->clearSelectedShifts();
    else
        m_env->shiftModel->syncSelectionByUuids(chips.shiftUuids);
    if (chips.userIds.isEmpty())
        m_env->userModel->resetSelectedUsers();
    else
        m_env->userModel->syncSelectionByIds(chips.userIds);
    if (chips.clientUuids.isEmpty())
        m_env->clientModel->resetSelectedClients();
    else
        m_env->clientModel->syncSelectionByUuids(chips.clientUuids);
}

// Applies the chips of one keyed type at once and leaves the other types pending. If the chips of
// that type now name only key b while a and b were applied, the selection becomes b alone.
void FiltersModel::applyKeyedFiltersFromChips(const QString& type)
{
    const CollectedChipSelections chips = collectChipSelections();
    if (type == QLatin1String("paymentStatus"))
        applyKeys(type, chips.paymentStatusKeys, true);
    else if (type == QLatin1String("paymentMethod"))
        applyKeys(type, chips.paymentMethodKeys, true);
    else if (type == QLatin1String("orderSourceType"))
        applyKeys(type, chips.sourceTypeKeys, true);
    m_env->filteredOrdersModel->invalidate();
    m_env->notify(AppEnv::Selection);
}

// Withdraws everything applied for the type; the chip passed in is not looked at. The branches
// differ in what they announce: a period, shift or point change asks for the dependent data to be
// updated, the others only notify of a changed selection.
void FiltersModel::applyFilterRemovalByType(const QString& type, const QJsonObject&)
{
    // Removing either one leads to the same result, since the two replace each other and today's
    // period is the common fallback.
    if (type == QLatin1String("period") || type == QLatin1String("shift")) {
        resetPeriodAndShiftFilters();
    } else if (type == QLatin1String("point")) {
        processPointSelection({});
        emit needUpdateDependentOnFilters();
    } else if (type == QLatin1String("user") || type == QLatin1String("client")) {
        if (type == QLatin1String("user"))
            processUserSelection({});
        else
            processClientSelection({});
        // The two steps above set their filter with false, so the orders are filtered again here,
        // before observers are told.
        m_env->filteredOrdersModel->invalidate();
        m_env->notify(AppEnv::Selection);
    } else if (isKeyedFilterType(type)) {
        // The check in the condition is what allows this call, which needs a keyed type.
        clearKeyedSelection(type);
        filterOrdersByKeys(type, {}, true);
        m_env->notify(AppEnv::Selection);
    }
}
