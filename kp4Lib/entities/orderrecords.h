#pragma once

#include "entities/memorybudget.h"
#include "entities/wallclock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <string>
#include <vector>

// In entities: plain data that the api reads into and the analytics count, so both may hold it.
//
// The live orders of a large orders answer, reduced to what the summary figures read: a few
// whole numbers per order and per sold receipt line, the texts held once in a table.
class OrderRecords
{
public:
    // An index into texts(); 0 is the empty text (also for a member that is missing or not
    // text).
    using Text = quint32;

    struct Order
    {
        Text point = 0;
        Text shift = 0;
        // "firstname lastname" of whoever opened it, untrimmed.
        Text user = 0;
        // The same of the guest; 0 when the order has no guest.
        Text client = 0;
        bool hasClient = false;
        // The staff member's ("created_by") and the guest's ("client"."id") ids; 0 where the
        // answer has none, and then the name tells them apart.
        qint64 userId = 0;
        qint64 clientId = 0;
        // Paid in cash and cashless: the order's revenue on the dashboard.
        qint64 paid = 0;
        // What its live lines sum to, as the order list shows it.
        qint64 totalMoney = 0;
        // Closed at, failing that opened at.
        WallClock moment;
        // Its lines of paid, live receipts in lines().
        quint32 firstLine = 0;
        quint32 lineCount = 0;
    };

    // A live line of a paid receipt, its total negative on a return receipt.
    struct Line
    {
        Text menuName = 0;
        Text itemName = 0;
        Text receiptShift = 0;
        qint64 total = 0;
    };

    OrderRecords();

    const std::vector<Order>& orders() const { return m_orders; }
    const std::vector<Line>& lines() const { return m_lines; }
    const QList<QString>& texts() const { return m_texts; }
    // Rows taken in, deleted ones and rows that are not objects included.
    qsizetype rowCount() const { return m_rows; }

    Text intern(const char* utf8, qsizetype size);
    Text joined(const char* first, qsizetype firstSize, const char* second, qsizetype secondSize);
    void addOrder(const Order& order) { m_orders.push_back(order); }
    void addLine(const Line& line) { m_lines.push_back(line); }
    void countRow() { ++m_rows; }
    quint32 lineCount() const { return quint32(m_lines.size()); }
    // What the records have allocated: their orders, lines, the table of texts and each text
    // twice (as read, which is also its key, and as shown), with what the allocator adds.
    qint64 heldBytes() const;
    void clear();

    // The budget the records are charged to from now, for as long as they live; none charges
    // nothing.
    void chargeTo(std::shared_ptr<MemoryBudget> budget);
    // Charges what the records hold now; false when the budget has no room for it.
    bool withinBudget() { return m_share.resize(heldBytes()); }
    // Room for `more` orders, made before they are read: the table grows (at least doubling)
    // only when the budget has room for the old and the new table at once. False when it has
    // not, nothing grown.
    bool reserveOrders(qsizetype more);

private:
    std::vector<Order> m_orders;
    std::vector<Line> m_lines;
    QList<QString> m_texts;
    QHash<QByteArray, Text> m_index;
    // The bytes of each text, and the text last found in each slot of a small cache that a
    // cheap hash picks: most texts of an orders list repeat (points, shifts, staff, dishes), and
    // the cache answers them without the full hash.
    std::vector<QByteArray> m_bytes;
    std::vector<Text> m_recent;
    std::string m_scratch;
    qsizetype m_rows = 0;
    // What the texts' own allocations cost (their QString, their bytes, their node in the
    // index), apart from the tables that list them.
    qint64 m_textBytes = 0;
    MemoryBudget::Share m_share;
};

// The records of one orders list as read, with the failure's text when it could not be read.
struct OrdersRead
{
    OrderRecords records;
    QString error;
};
