#include "api/orderrecordsreader.h"

#include "api/badanswerexception.h"
#include "api/ikpapi.h"
#include "entities/saturating.h"

#include <QMutex>
#include <QScopeGuard>

#include <cmath>
#include <limits>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

namespace {

// A member looked up: an error (missing, or asked of something that is not an object) reads as
// QJsonValue's undefined does, each accessor below then giving its empty value.
using Value = simdjson::simdjson_result<element>;

[[noreturn]] void wrongShape()
{
    throw BadAnswerException(BadAnswerException::Kind::WrongShape);
}

bool exists(const Value& value)
{
    return value.error() == simdjson::SUCCESS;
}

bool isObject(const Value& value)
{
    return exists(value) && value.value_unsafe().is_object();
}

std::string_view textOf(const Value& value)
{
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        return {};
    return text;
}

bool boolOf(const Value& value)
{
    bool result = false;
    return value.get_bool().get(result) == simdjson::SUCCESS && result;
}

bool numberOf(const Value& value, double& number)
{
    element found;
    if (value.get(found) != simdjson::SUCCESS)
        return false;
    switch (found.type()) {
    case simdjson::dom::element_type::INT64:
        number = double(int64_t(found));
        return true;
    case simdjson::dom::element_type::UINT64:
        number = double(uint64_t(found));
        return true;
    case simdjson::dom::element_type::DOUBLE:
        number = double(found);
        return true;
    default:
        return false;
    }
}

// The whole-number reading of JsonRead::toInt64: anything but a whole number in range is 0.
qint64 wholeOf(const Value& value)
{
    double number = 0;
    if (!numberOf(value, number) || !std::isfinite(number) || std::trunc(number) != number)
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<qint64>::min());
    if (number < low || number >= -low)
        return 0;
    return static_cast<qint64>(number);
}

// Calls `each` with every element of an array; a value that is not an array has none.
template<typename Each>
void forEach(const Value& value, Each each)
{
    array elements;
    if (value.get_array().get(elements) != simdjson::SUCCESS)
        return;
    for (const element item : elements)
        each(Value(element(item)));
}

bool isDeleted(const Value& row)
{
    return !textOf(row["deleted_at"]).empty();
}

bool isEmptyObject(const Value& value)
{
    object fields;
    return value.get_object().get(fields) != simdjson::SUCCESS || fields.size() == 0;
}

template<typename Into>
OrderRecords::Text internText(const Value& value, Into& into)
{
    const std::string_view text = textOf(value);
    return into.intern(text.data(), qsizetype(text.size()));
}

// "firstname lastname", as the flat order record writes a person's name.
template<typename Into>
OrderRecords::Text nameOf(const Value& person, Into& into)
{
    const std::string_view first = textOf(person["firstname"]);
    const std::string_view last = textOf(person["lastname"]);
    return into.joined(first.data(), qsizetype(first.size()), last.data(), qsizetype(last.size()));
}

// WallClock::fromText of UTF-8 text, without a QString for the usual pattern.
WallClock momentOf(std::string_view text)
{
    constexpr size_t patternSize = 19;
    if (text.size() == patternSize) {
        char16_t wide[patternSize];
        for (size_t i = 0; i < patternSize; ++i)
            wide[i] = char16_t(static_cast<unsigned char>(text[i]));
        const WallClock clock = WallClock::fromPattern(QStringView(wide, qsizetype(patternSize)));
        if (clock.isValid())
            return clock;
    }
    return WallClock::fromText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

// Cash and cashless summed apart, as the flat order record sums them.
struct Payments
{
    qint64 cash = 0;
    qint64 cashless = 0;
};

template<typename Into>
void addReceipt(const Value& receipt, OrderRecords::Order& order, Payments& paid, Into& into)
{
    const bool isReturn = textOf(receipt["type"]) == "return";
    // Only paid receipts count towards the dishes sold.
    const bool sold = boolOf(receipt["is_paid"]);
    const OrderRecords::Text receiptShift = internText(receipt["shift_uuid"], into);
    forEach(receipt["receiptItems"], [&](const Value& item) {
        if (isDeleted(item))
            return;
        const qint64 total = wholeOf(item["total"]);
        // A returning item only moves the returned amount; the sale it returns holds the line.
        if (textOf(item["return_uuid"]).empty())
            addSaturating(order.totalMoney, total);
        if (!sold)
            return;
        OrderRecords::Line line;
        line.menuName = internText(item["menu"]["name"], into);
        line.itemName = internText(item["menu_name"], into);
        line.receiptShift = receiptShift;
        // The service sends return totals with either sign; a return always lowers the sum.
        line.total = isReturn ? -qAbs(total) : total;
        into.addLine(line);
        ++order.lineCount;
    });
    forEach(receipt["receiptPayments"], [&](const Value& payment) {
        if (isDeleted(payment))
            return;
        const std::string_view type = textOf(payment["paymentType"]["type"]);
        if (type == "cash")
            addSaturating(paid.cash, wholeOf(payment["amount"]));
        else if (type == "cashless")
            addSaturating(paid.cashless, wholeOf(payment["amount"]));
    });
}

template<typename Into>
void addOrder(const Value& raw, Into& into)
{
    if (isDeleted(raw))
        return;
    OrderRecords::Order order;
    order.point = internText(raw["point_uuid"], into);
    order.shift = internText(raw["shift_uuid"], into);
    order.user = nameOf(raw["createdBy"]["userGeneral"], into);
    const Value client = raw["client"];
    order.hasClient = !isEmptyObject(client);
    if (order.hasClient)
        order.client = nameOf(client, into);
    std::string_view moment = textOf(raw["closed_at"]);
    if (moment.empty())
        moment = textOf(raw["created_at"]);
    order.moment = momentOf(moment);
    order.firstLine = into.lineCount();
    Payments paid;
    forEach(raw["receipts"], [&](const Value& receipt) {
        if (!isDeleted(receipt))
            addReceipt(receipt, order, paid, into);
    });
    order.paid = paid.cash;
    addSaturating(order.paid, paid.cashless);
    into.addOrder(order);
}

// The part of a page that holds "items" and "_meta".
Value pageOf(simdjson::dom::parser& json, const QByteArray& body, const QString& payloadKey)
{
    element document;
    if (json.parse(body.constData(), size_t(body.size())).get(document) != simdjson::SUCCESS)
        throw BadAnswerException(BadAnswerException::Kind::NotJson);
    if (!document.is_object())
        wrongShape();
    if (payloadKey.isEmpty())
        return Value(element(document));
    const QByteArray key = payloadKey.toUtf8();
    const Value inner =
            Value(element(document))[std::string_view(key.constData(), size_t(key.size()))];
    if (exists(inner) && !isObject(inner))
        wrongShape();
    return inner;
}

// `into` is the list's OrderRecords, or the PageRecords of a page read apart.
template<typename Into>
qsizetype addRows(const Value& page, Into& into)
{
    const Value items = page["items"];
    if (!exists(items))
        return 0;
    if (!items.value_unsafe().is_array())
        wrongShape();
    qsizetype rows = 0;
    forEach(items, [&](const Value& row) {
        ++rows;
        into.countRow();
        if (isObject(row))
            addOrder(row, into);
    });
    return rows;
}

// A page read on the thread that fetched it, its texts kept as they came: they become the
// list's texts when the page is taken in, which is then little more than the look-ups.
class PageRecords final : public ListPageReader::Page
{
public:
    using Text = OrderRecords::Text;

    PageRecords() { m_texts.push_back({0, 0}); }

    Text intern(const char* utf8, qsizetype size)
    {
        if (size == 0)
            return 0;
        m_texts.push_back({m_bytes.size(), size_t(size)});
        m_bytes.append(utf8, size_t(size));
        return Text(m_texts.size() - 1);
    }
    Text joined(const char* first, qsizetype firstSize, const char* second, qsizetype secondSize)
    {
        const size_t start = m_bytes.size();
        m_bytes.append(first, size_t(firstSize));
        m_bytes.push_back(' ');
        m_bytes.append(second, size_t(secondSize));
        m_texts.push_back({start, m_bytes.size() - start});
        return Text(m_texts.size() - 1);
    }
    void addOrder(const OrderRecords::Order& order) { m_orders.push_back(order); }
    void addLine(const OrderRecords::Line& line) { m_lines.push_back(line); }
    void countRow() { ++m_rows; }
    quint32 lineCount() const { return quint32(m_lines.size()); }

    // Appends the page's rows to `into`, after those it holds; returns the page's row count.
    qsizetype appendTo(OrderRecords& into) const
    {
        std::vector<Text> text(m_texts.size(), 0);
        for (size_t i = 1; i < m_texts.size(); ++i)
            text[i] = into.intern(m_bytes.data() + m_texts[i].start, qsizetype(m_texts[i].size));
        const quint32 firstLine = into.lineCount();
        for (OrderRecords::Line line : m_lines) {
            line.menuName = text[line.menuName];
            line.itemName = text[line.itemName];
            line.receiptShift = text[line.receiptShift];
            into.addLine(line);
        }
        for (OrderRecords::Order order : m_orders) {
            order.point = text[order.point];
            order.shift = text[order.shift];
            order.user = text[order.user];
            order.client = text[order.client];
            order.firstLine += firstLine;
            into.addOrder(order);
        }
        for (qsizetype row = 0; row < m_rows; ++row)
            into.countRow();
        return m_rows;
    }

private:
    struct Span
    {
        size_t start;
        size_t size;
    };

    std::string m_bytes;
    std::vector<Span> m_texts;
    std::vector<OrderRecords::Order> m_orders;
    std::vector<OrderRecords::Line> m_lines;
    qsizetype m_rows = 0;
};

} // namespace

struct OrderRecordsReader::Parser
{
    simdjson::dom::parser json;
};

class OrderRecordsReader::SpareParsers
{
public:
    std::unique_ptr<simdjson::dom::parser> take()
    {
        QMutexLocker locker(&m_lock);
        if (m_parsers.empty())
            return std::make_unique<simdjson::dom::parser>();
        std::unique_ptr<simdjson::dom::parser> parser = std::move(m_parsers.back());
        m_parsers.pop_back();
        return parser;
    }
    void give(std::unique_ptr<simdjson::dom::parser> parser)
    {
        QMutexLocker locker(&m_lock);
        m_parsers.push_back(std::move(parser));
    }

private:
    QMutex m_lock;
    std::vector<std::unique_ptr<simdjson::dom::parser>> m_parsers;
};

OrderRecordsReader::OrderRecordsReader(OrderRecords& into)
    : m_records(into)
    , m_parser(std::make_unique<Parser>())
    , m_spares(std::make_unique<SpareParsers>())
{}

OrderRecordsReader::~OrderRecordsReader() = default;

int OrderRecordsReader::pageCount(const QByteArray& body, const QString& payloadKey)
{
    const Value meta = pageOf(m_parser->json, body, payloadKey)["_meta"];
    if (!exists(meta))
        return 0;
    if (!isObject(meta))
        wrongShape();
    const Value count = meta["pageCount"];
    if (!exists(count))
        return 0;
    double pages = 0;
    if (!numberOf(count, pages) || pages < 0 || pages != std::floor(pages))
        wrongShape();
    if (pages > IKPApi::maxPages)
        throw BadAnswerException(BadAnswerException::Kind::TooManyPages);
    return int(pages);
}

qsizetype OrderRecordsReader::addPage(const QByteArray& body, const QString& payloadKey)
{
    return addRows(pageOf(m_parser->json, body, payloadKey), m_records);
}

std::shared_ptr<ListPageReader::Page> OrderRecordsReader::readPage(const QByteArray& body,
                                                                   const QString& payloadKey) const
{
    // A parser of its own while it reads: this runs on another thread while the reader's takes
    // in other pages. The parsers are kept for the list's next pages rather than made per page:
    // each is about ten times its page, and made and freed on several threads at once they
    // leave malloc's per-thread arenas fragmented long after the list is read.
    std::unique_ptr<simdjson::dom::parser> json = m_spares->take();
    auto page = std::make_shared<PageRecords>();
    const auto giveBack = qScopeGuard([&] { m_spares->give(std::move(json)); });
    addRows(pageOf(*json, body, payloadKey), *page);
    return page;
}

qsizetype OrderRecordsReader::addRead(Page& page)
{
    return static_cast<const PageRecords&>(page).appendTo(m_records);
}

void OrderRecordsReader::clear()
{
    m_records.clear();
}
