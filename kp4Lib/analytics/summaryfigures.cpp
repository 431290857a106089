/*
 * Walks the orders once and fills the summary's figures along the way. The records hold texts as
 * numbers, so the chosen points and shifts and the names of people and dishes are kept in tables
 * indexed by those numbers, which spares string work for each order. An order has to pass the
 * point filter first. It then feeds the amount range, which ignores the chosen shifts, and the
 * revenue columns, people and dishes, which each apply their own shift rule. Rankings and columns
 * become JSON after the loop.
 */
#include "analytics/summaryfigures.h"

#include "analytics/revenuebuckets.h"
#include "analytics/revenueranking.h"
#include "entities/orderrecords.h"
#include "entities/saturating.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

namespace {

using Text = OrderRecords::Text;

// Which texts of the records are among the given ones: one look-up per distinct text rather
// than one per order.
std::vector<bool> membersOf(const QList<QString>& texts, const QList<QString>& chosen)
{
    // As long as the text list, so a text number from the same records can serve as an index
    // directly.
    std::vector<bool> members(size_t(texts.size()), false);
    const QSet<QString> set(chosen.cbegin(), chosen.cend());
    for (qsizetype i = 0; i < texts.size(); ++i)
        members[size_t(i)] = set.contains(texts.at(i));
    return members;
}

// RevenueRanking over texts of the records: each distinct text is turned into its name once,
// and people are ranked in the order they first appear, with the same saturating sums. A person
// with an id is filed by it (two of one name are two entries), one without by the name.
class TextRanking
{
public:
    using NameOf = std::function<QString(Text)>;

    TextRanking(qsizetype textCount, NameOf nameOf)
        : m_slotOfText(size_t(textCount), -1)
        , m_nameOf(std::move(nameOf))
    {}

    void add(Text text, qint64 amount) { add(text, 0, amount); }

    void add(Text text, qint64 id, qint64 amount)
    {
        int slot = -1;
        // With an id the text matters only the first time, when it names the new entry. Later
        // orders with that id add to the same entry whatever text they carry.
        if (id > 0) {
            auto found = m_slotOfId.constFind(id);
            if (found == m_slotOfId.constEnd())
                found = m_slotOfId.insert(id,
                                          newSlot(RevenueRanking::keyOf(id, m_nameOf(text)), text));
            slot = *found;
        } else {
            // A reference into the table, so the slot found below is remembered for the next order
            // with this text.
            int& ofText = m_slotOfText[text];
            if (ofText < 0) {
                const QString name = m_nameOf(text);
                const QString key = RevenueRanking::keyOf(0, name);
                // Different texts can trim to one name, such as "Anna" and "Anna " with a space.
                // The look-up by key makes them share an entry instead of starting a second.
                const auto found = m_slotOfKey.constFind(key);
                ofText = found != m_slotOfKey.constEnd() ? *found : newSlot(key, text);
            }
            slot = ofText;
        }
        addSaturating(m_sums[slot].revenue, amount);
    }

    QJsonArray entries(int limit = -1) const { return RevenueRanking::entriesOf(m_sums, limit); }

private:
    int newSlot(const QString& key, Text text)
    {
        const int slot = int(m_sums.size());
        m_slotOfKey.insert(key, slot);
        // Starts at 0 because add() puts the amount in for new and known entries alike; setting it
        // here would count the first order twice.
        m_sums.append({key, m_nameOf(text), 0});
        return slot;
    }

    // The slot of each text filed without an id, or -1 until its name has been worked out.
    std::vector<int> m_slotOfText;
    NameOf m_nameOf;
    QHash<QString, int> m_slotOfKey;
    QHash<qint64, int> m_slotOfId;
    // Each key once, in the order it first appeared, with its name and sum.
    QList<RevenueRanking::Sum> m_sums;
};

} // namespace

SummaryFigures SummaryFigures::of(const OrderRecords& records, const SummarySelection& selection)
{
    const QList<QString>& texts = records.texts();
    const bool byPoint = !selection.pointUuids.isEmpty();
    const bool byShift = !selection.shiftUuids.isEmpty();
    const std::vector<bool> chosenPoint = membersOf(texts, selection.pointUuids);
    const std::vector<bool> chosenShift = membersOf(texts, selection.shiftUuids);

    const QString unnamed = QCoreApplication::translate("KPNolvApiHandler", "Не указан");
    // Holds references to texts and unnamed, so the rankings that store it must not outlive this
    // call.
    const auto personName = [&texts, &unnamed](Text text) {
        const QString name = texts.at(text).trimmed();
        return name.isEmpty() ? unnamed : name;
    };
    const auto dishName = [&texts](Text text) {
        return texts.at(text).trimmed();
    };
    TextRanking waiters(texts.size(), personName);
    TextRanking clients(texts.size(), personName);
    TextRanking dishes(texts.size(), dishName);
    // -1 means not looked at yet, 0 blank and 1 named, so a text is trimmed for this test once at
    // most.
    std::vector<signed char> namedDish(size_t(texts.size()), -1);
    const auto isNamed = [&](Text text) {
        signed char& named = namedDish[text];
        if (named < 0)
            named = texts.at(text).trimmed().isEmpty() ? 0 : 1;
        return named == 1;
    };

    const RevenueBuckets buckets =
            selection.bucketsShape ? RevenueBuckets(selection.bucketsFrom, selection.bucketsTo,
                                                    selection.bucketsFixed, *selection.bucketsShape)
                                   : RevenueBuckets(selection.bucketsFrom, selection.bucketsTo,
                                                    selection.bucketsFixed);
    QList<qint64> overTime(buckets.bucketCount(), 0);
    SummaryFigures figures;
    for (const OrderRecords::Order& order : records.orders()) {
        if (byPoint && !chosenPoint[order.point])
            continue;
        const bool ofChosenShift = !byShift || chosenShift[order.shift];
        // A smallestAmount of 0 stands for none yet, which works because only positive amounts get
        // here: 500, 300 and 800 end as 300 and 800.
        if (order.totalMoney > 0) {
            figures.smallestAmount = figures.smallestAmount == 0
                                             ? order.totalMoney
                                             : qMin(figures.smallestAmount, order.totalMoney);
            figures.largestAmount = qMax(figures.largestAmount, order.totalMoney);
        }
        if (order.paid != 0 && ofChosenShift) {
            const int bucket = buckets.bucketFor(order.moment);
            if (bucket >= 0)
                addSaturating(overTime[bucket], order.paid);
        }
        // With staffOfShiftsOnly off, people are also credited for orders of shifts not chosen,
        // which revenue over time still leaves out.
        if (order.paid != 0 && (ofChosenShift || !selection.staffOfShiftsOnly)) {
            waiters.add(order.user, order.userId, order.paid);
            // Orders without a guest pass the empty text and id 0, so they gather under the one
            // unnamed entry.
            clients.add(order.hasClient ? order.client : 0, order.hasClient ? order.clientId : 0,
                        order.paid);
        }
        // Dishes need chosen shifts: with none chosen no line is counted, unlike the figures
        // above, where no choice means all.
        if (!selection.dishesFromOrders || !byShift || !chosenShift[order.shift])
            continue;
        const OrderRecords::Line* line = records.lines().data() + order.firstLine;
        for (const OrderRecords::Line* end = line + order.lineCount; line != end; ++line) {
            // A receipt shift of 0 is the empty text, and such a line goes with its order's shift.
            // A line whose receipt names a shift that was not chosen is left out.
            if (line->receiptShift != 0 && !chosenShift[line->receiptShift])
                continue;
            // The item's own name stands in for a blank menu name; when both are blank the line is
            // dropped.
            const Text name = isNamed(line->menuName) ? line->menuName : line->itemName;
            if (isNamed(name))
                dishes.add(name, line->total);
        }
    }
    figures.revenueByWaiters = waiters.entries();
    figures.revenueByClients = clients.entries();
    figures.revenueByHours = buckets.toJson(overTime);
    // Tells an empty list of dishes that were counted from one that was not asked for.
    figures.countedTopDishes = selection.dishesFromOrders;
    if (selection.dishesFromOrders)
        figures.topDishes = dishes.entries(topDishesCount);
    return figures;
}
