#include "api/orderrecordsreader.h"

#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "api/ikpapi.h"
#include "entities/jsonread.h"
#include "entities/memorybudget.h"
#include "entities/saturating.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// A page is read from simdjson's parse; a page simdjson refuses but Qt's parser reads (a number
// past 64 bits, a byte-order mark, a lone surrogate) is read from Qt's parse, with the same code
// through the accessors below, so both give what the Qt reading of the page gives.
//
// A member looked up: an error (missing, or asked of something that is not an object) reads as
// QJsonValue's undefined does, each accessor below then giving its empty value.
using Value = simdjson::simdjson_result<element>;

[[noreturn]] void wrongShape()
{
    throw BadAnswerException(BadAnswerException::Kind::WrongShape);
}

// The member `key` of an object, its last one when the key repeats, as QJsonDocument keeps it.
Value at(const Value& value, std::string_view key)
{
    object fields;
    if (value.get_object().get(fields) != simdjson::SUCCESS)
        return Value(simdjson::INCORRECT_TYPE);
    Value found(simdjson::NO_SUCH_FIELD);
    for (const simdjson::dom::key_value_pair field : fields) {
        if (field.key == key)
            found = Value(element(field.value));
    }
    return found;
}

QJsonValue at(const QJsonValue& value, std::string_view key)
{
    return value[QLatin1String(key.data(), qsizetype(key.size()))];
}

bool exists(const Value& value)
{
    return value.error() == simdjson::SUCCESS;
}

bool exists(const QJsonValue& value)
{
    return !value.isUndefined();
}

bool isObject(const Value& value)
{
    return exists(value) && value.value_unsafe().is_object();
}

bool isObject(const QJsonValue& value)
{
    return value.isObject();
}

bool isArray(const Value& value)
{
    return exists(value) && value.value_unsafe().is_array();
}

bool isArray(const QJsonValue& value)
{
    return value.isArray();
}

std::string_view textOf(const Value& value)
{
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        return {};
    return text;
}

// The text as UTF-8, a lone surrogate written as UTF-8 writes any other code point (which
// OrderRecords::intern reads back), so the text is the one the Qt reading holds.
std::string textOf(const QJsonValue& value)
{
    std::string bytes;
    const QString text = value.toString();
    bytes.reserve(size_t(text.size()) * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text.at(++i).unicode());
        if (code < 0x80) {
            bytes.push_back(char(code));
        } else if (code < 0x800) {
            bytes.push_back(char(0xC0 | (code >> 6)));
            bytes.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            bytes.push_back(char(0xE0 | (code >> 12)));
            bytes.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (code & 0x3F)));
        } else {
            bytes.push_back(char(0xF0 | (code >> 18)));
            bytes.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            bytes.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

bool boolOf(const Value& value)
{
    bool result = false;
    return value.get_bool().get(result) == simdjson::SUCCESS && result;
}

bool boolOf(const QJsonValue& value)
{
    return value.toBool();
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

bool numberOf(const QJsonValue& value, double& number)
{
    if (!value.isDouble())
        return false;
    number = value.toDouble();
    return true;
}

// The whole-number reading of JsonRead::toInt64: a whole number of the 64-bit range exactly,
// anything else 0.
qint64 wholeOf(const Value& value)
{
    element found;
    if (value.get(found) == simdjson::SUCCESS && found.type() == simdjson::dom::element_type::INT64)
        return int64_t(found);
    double number = 0;
    if (!numberOf(value, number) || !std::isfinite(number) || std::trunc(number) != number)
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<qint64>::min());
    if (number < low || number >= -low)
        return 0;
    return static_cast<qint64>(number);
}

qint64 wholeOf(const QJsonValue& value)
{
    return JsonRead::toInt64(value);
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

template<typename Each>
void forEach(const QJsonValue& value, Each each)
{
    const QJsonArray elements = value.toArray();
    for (const QJsonValue item : elements)
        each(item);
}

template<typename Json>
bool isDeleted(const Json& row)
{
    return !textOf(at(row, "deleted_at")).empty();
}

bool isEmptyObject(const Value& value)
{
    object fields;
    return value.get_object().get(fields) != simdjson::SUCCESS || fields.size() == 0;
}

bool isEmptyObject(const QJsonValue& value)
{
    return value.toObject().isEmpty();
}

template<typename Json, typename Into>
OrderRecords::Text internText(const Json& value, Into& into)
{
    const auto text = textOf(value);
    return into.intern(text.data(), qsizetype(text.size()));
}

// "firstname lastname", as the flat order record writes a person's name.
template<typename Json, typename Into>
OrderRecords::Text nameOf(const Json& person, Into& into)
{
    const auto first = textOf(at(person, "firstname"));
    const auto last = textOf(at(person, "lastname"));
    return into.joined(first.data(), qsizetype(first.size()), last.data(), qsizetype(last.size()));
}

// WallClock::fromText of UTF-8 text, without a QString: a byte past ASCII is no digit of the
// pattern, so a text of other characters is refused as any other form.
WallClock momentOf(std::string_view text)
{
    constexpr size_t patternSize = 19;
    if (text.size() != patternSize)
        return {};
    char16_t wide[patternSize];
    for (size_t i = 0; i < patternSize; ++i)
        wide[i] = char16_t(static_cast<unsigned char>(text[i]));
    return WallClock::fromText(QStringView(wide, qsizetype(patternSize)));
}

// Cash and cashless summed apart, as the flat order record sums them.
struct Payments
{
    qint64 cash = 0;
    qint64 cashless = 0;
};

template<typename Json, typename Into>
void addReceipt(const Json& receipt, OrderRecords::Order& order, Payments& paid, Into& into)
{
    const bool isReturn = textOf(at(receipt, "type")) == "return";
    // Only paid receipts count towards the dishes sold.
    const bool sold = boolOf(at(receipt, "is_paid"));
    const OrderRecords::Text receiptShift = internText(at(receipt, "shift_uuid"), into);
    forEach(at(receipt, "receiptItems"), [&](const Json& item) {
        if (isDeleted(item))
            return;
        const qint64 total = wholeOf(at(item, "total"));
        // A returning item only moves the returned amount; the sale it returns holds the line.
        if (textOf(at(item, "return_uuid")).empty())
            addSaturating(order.totalMoney, total);
        if (!sold)
            return;
        OrderRecords::Line line;
        line.menuName = internText(at(at(item, "menu"), "name"), into);
        line.itemName = internText(at(item, "menu_name"), into);
        line.receiptShift = receiptShift;
        // The service sends return totals with either sign; a return always lowers the sum.
        line.total = isReturn ? negativeMagnitude(total) : total;
        into.addLine(line);
        ++order.lineCount;
    });
    forEach(at(receipt, "receiptPayments"), [&](const Json& payment) {
        if (isDeleted(payment))
            return;
        const auto type = textOf(at(at(payment, "paymentType"), "type"));
        if (type == "cash")
            addSaturating(paid.cash, wholeOf(at(payment, "amount")));
        else if (type == "cashless")
            addSaturating(paid.cashless, wholeOf(at(payment, "amount")));
    });
}

template<typename Json, typename Into>
void addOrder(const Json& raw, Into& into)
{
    if (isDeleted(raw))
        return;
    OrderRecords::Order order;
    order.point = internText(at(raw, "point_uuid"), into);
    order.shift = internText(at(raw, "shift_uuid"), into);
    order.user = nameOf(at(at(raw, "createdBy"), "userGeneral"), into);
    order.userId = wholeOf(at(raw, "created_by"));
    const Json client = at(raw, "client");
    order.hasClient = !isEmptyObject(client);
    if (order.hasClient) {
        order.client = nameOf(client, into);
        order.clientId = wholeOf(at(client, "id"));
    }
    auto moment = textOf(at(raw, "closed_at"));
    if (moment.empty())
        moment = textOf(at(raw, "created_at"));
    order.moment = momentOf(moment);
    order.firstLine = into.lineCount();
    Payments paid;
    forEach(at(raw, "receipts"), [&](const Json& receipt) {
        if (!isDeleted(receipt))
            addReceipt(receipt, order, paid, into);
    });
    order.paid = paid.cash;
    addSaturating(order.paid, paid.cashless);
    into.addOrder(order);
}

// The part of a page that holds "items" and "_meta".
template<typename Json>
Json payloadOf(const Json& document, const QString& payloadKey)
{
    if (!isObject(document))
        wrongShape();
    if (payloadKey.isEmpty())
        return document;
    const QByteArray key = payloadKey.toUtf8();
    const Json inner = at(document, std::string_view(key.constData(), size_t(key.size())));
    if (exists(inner) && !isObject(inner))
        wrongShape();
    return inner;
}

// Calls `read` with the part of the page that holds "items" and "_meta", from simdjson's parse
// or, when simdjson refuses the bytes, from Qt's; a page neither reads is not JSON.
template<typename Read>
auto withPage(simdjson::dom::parser& json, const QByteArray& body, const QString& payloadKey,
              Read read)
{
    element document;
    if (json.parse(body.constData(), size_t(body.size())).get(document) == simdjson::SUCCESS)
        return read(payloadOf(Value(element(document)), payloadKey));
    const QJsonDocument parsed = AsyncHttpReply::parseDocument(body);
    const QJsonValue page = parsed.isObject() ? QJsonValue(parsed.object()) : QJsonValue();
    return read(payloadOf(page, payloadKey));
}

// `into` is the list's OrderRecords, or the PageRecords of a page read apart. A row that is not
// an object fails the page, before any of its rows is taken in.
template<typename Json, typename Into>
qsizetype addRows(const Json& page, Into& into)
{
    const Json items = at(page, "items");
    if (!exists(items))
        return 0;
    if (!isArray(items))
        wrongShape();
    qsizetype rows = 0;
    forEach(items, [&](const Json& row) {
        ++rows;
        if (!isObject(row))
            wrongShape();
    });
    // Every row is an order at most: the room for them is asked of the budget before any is
    // read.
    if (!into.reserveOrders(rows))
        throw BadAnswerException(BadAnswerException::Kind::TooLarge);
    // The budget is asked as each row is taken in, so a page of rows that cost nothing to send
    // (a page of "{}") fails at the row that takes it past, not once it is held whole.
    forEach(items, [&](const Json& row) {
        into.countRow();
        addOrder(row, into);
        if (!into.withinBudget())
            throw BadAnswerException(BadAnswerException::Kind::TooLarge);
    });
    return rows;
}

template<typename Json>
int pageCountOf(const Json& page, int maxPages)
{
    const Json meta = at(page, "_meta");
    if (!exists(meta))
        return 0;
    if (!isObject(meta))
        wrongShape();
    const Json count = at(meta, "pageCount");
    if (!exists(count))
        return 0;
    double pages = 0;
    if (!numberOf(count, pages) || pages < 0 || pages != std::floor(pages))
        wrongShape();
    if (pages > maxPages)
        throw BadAnswerException(BadAnswerException::Kind::TooManyPages);
    return int(pages);
}

// A page read on the thread that fetched it, its texts kept as they came: they become the
// list's texts when the page is taken in, which is then little more than the look-ups.
class PageRecords final : public ListPageReader::Page
{
public:
    using Text = OrderRecords::Text;

    explicit PageRecords(std::shared_ptr<MemoryBudget> budget)
        : m_share(std::move(budget))
    {
        m_texts.push_back({0, 0});
    }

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
    // What the page has allocated, charged to the budget as it grows.
    bool withinBudget() { return m_share.resize(heldBytes()); }
    bool reserveOrders(qsizetype more)
    {
        const size_t wanted = m_orders.size() + size_t(more);
        if (wanted <= m_orders.capacity())
            return true;
        if (!m_share.resize(heldBytes() + qint64(wanted * sizeof(OrderRecords::Order))))
            return false;
        m_orders.reserve(wanted);
        return withinBudget();
    }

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
        if (!into.withinBudget() || !into.reserveOrders(qsizetype(m_orders.size())))
            throw BadAnswerException(BadAnswerException::Kind::TooLarge);
        for (OrderRecords::Order order : m_orders) {
            order.point = text[order.point];
            order.shift = text[order.shift];
            order.user = text[order.user];
            order.client = text[order.client];
            order.firstLine += firstLine;
            into.addOrder(order);
        }
        if (!into.withinBudget())
            throw BadAnswerException(BadAnswerException::Kind::TooLarge);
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

    qint64 heldBytes() const
    {
        return qint64(m_bytes.capacity() + m_texts.capacity() * sizeof(Span)
                      + m_orders.capacity() * sizeof(OrderRecords::Order)
                      + m_lines.capacity() * sizeof(OrderRecords::Line));
    }

    std::string m_bytes;
    std::vector<Span> m_texts;
    std::vector<OrderRecords::Order> m_orders;
    std::vector<OrderRecords::Line> m_lines;
    qsizetype m_rows = 0;
    MemoryBudget::Share m_share;
};

// Ten million orders in a period, a hundred a page, the records of each (its lines and its texts
// counted) in a gibibyte and a half: far beyond a year of a large business, whose million orders
// hold about 150 MB of records.
constexpr ListPageReader::Budget kBudget{100000, 10000000, 1536LL * 1024 * 1024};
// A parser for a page of up to a mebibyte: the service's pages of a hundred orders are about a
// tenth of that.
constexpr size_t kKeptParserCapacity = 1024 * 1024;

// What simdjson allocates for a parser and its document of `capacity` bytes: the padded copy
// of the page, the tape, the string buffer, the structural indexes and the depth stacks.
qint64 parserBytes(size_t capacity)
{
    constexpr auto roundUp = [](size_t bytes) {
        return (bytes + 63) & ~size_t(63);
    };
    const size_t padding = simdjson::SIMDJSON_PADDING;
    const size_t depth = simdjson::DEFAULT_MAX_DEPTH;
    const qint64 tape = qint64(roundUp(capacity + 3) * sizeof(uint64_t));
    const qint64 strings = qint64(roundUp(5 * capacity / 3 + padding));
    const qint64 structurals = qint64((roundUp(capacity) + 2 + 7) * sizeof(uint32_t));
    const qint64 copy = qint64(roundUp(capacity + padding));
    return MemoryBudget::allocated(tape) + MemoryBudget::allocated(strings)
           + MemoryBudget::allocated(structurals) + MemoryBudget::allocated(copy)
           + MemoryBudget::allocated(qint64(depth * 8)) + MemoryBudget::allocated(qint64(depth));
}

} // namespace

// A parser with what it has allocated charged to the budget: a page grows it to the page's
// size before it is parsed, so the charge is asked for first.
struct OrderRecordsReader::Parser
{
    explicit Parser(std::shared_ptr<MemoryBudget> budget)
        : share(std::move(budget))
    {}

    // Makes room for a page of `bytes`; fails as too large when the budget has none.
    void fit(size_t bytes)
    {
        if (json.capacity() >= bytes)
            return;
        if (!share.resize(parserBytes(bytes)))
            throw BadAnswerException(BadAnswerException::Kind::TooLarge);
    }

    simdjson::dom::parser json;
    MemoryBudget::Share share;
};

class OrderRecordsReader::SpareParsers
{
public:
    explicit SpareParsers(std::shared_ptr<MemoryBudget> budget)
        : m_budget(std::move(budget))
    {}

    std::unique_ptr<Parser> take()
    {
        QMutexLocker locker(&m_lock);
        if (m_parsers.empty())
            return std::make_unique<Parser>(m_budget);
        std::unique_ptr<Parser> parser = std::move(m_parsers.back());
        m_parsers.pop_back();
        return parser;
    }
    void give(std::unique_ptr<Parser> parser)
    {
        // A parser grown by a page far larger than the service's pages is about fourteen times
        // that page: kept, the few parsers of a list would hold far more than its records.
        if (parser->json.capacity() > kKeptParserCapacity)
            return;
        QMutexLocker locker(&m_lock);
        m_parsers.push_back(std::move(parser));
    }

private:
    const std::shared_ptr<MemoryBudget> m_budget;
    QMutex m_lock;
    std::vector<std::unique_ptr<Parser>> m_parsers;
};

OrderRecordsReader::OrderRecordsReader(OrderRecords& into, std::shared_ptr<MemoryBudget> budget)
    : m_records(into)
    , m_budget(budget)
    , m_parser(std::make_unique<Parser>(budget))
    , m_spares(std::make_unique<SpareParsers>(budget))
    , m_inFlight(budget)
{
    // The page being taken in and those on their way are each up to an answer's cap before
    // their bytes reach the reader: that much is held for them from the start.
    m_inFlightHeld =
            m_inFlight.resize(qint64(pagesAhead() + 1)
                              * MemoryBudget::allocated(qint64(AsyncHttpReply::maxAnswerBytes)));
    m_records.chargeTo(std::move(budget));
}

void OrderRecordsReader::checkInFlight() const
{
    if (!m_inFlightHeld)
        throw BadAnswerException(BadAnswerException::Kind::TooLarge);
}

void OrderRecordsReader::dropGrownParser()
{
    if (m_parser->json.capacity() > kKeptParserCapacity)
        m_parser = std::make_unique<Parser>(m_budget);
}

OrderRecordsReader::~OrderRecordsReader() = default;

int OrderRecordsReader::pageCount(const QByteArray& body, const QString& payloadKey)
{
    checkInFlight();
    const auto drop = qScopeGuard([this] { dropGrownParser(); });
    m_parser->fit(size_t(body.size()));
    return withPage(m_parser->json, body, payloadKey,
                    [](const auto& page) { return pageCountOf(page, kBudget.pages); });
}

qsizetype OrderRecordsReader::addPage(const QByteArray& body, const QString& payloadKey)
{
    checkInFlight();
    const auto drop = qScopeGuard([this] { dropGrownParser(); });
    m_parser->fit(size_t(body.size()));
    return withPage(m_parser->json, body, payloadKey,
                    [this](const auto& page) { return addRows(page, m_records); });
}

std::shared_ptr<ListPageReader::Page> OrderRecordsReader::readPage(const QByteArray& body,
                                                                   const QString& payloadKey) const
{
    // A parser of its own while it reads: this runs on another thread while the reader's takes
    // in other pages. The parsers are kept for the list's next pages rather than made per page:
    // each is about ten times its page, and made and freed on several threads at once they
    // leave malloc's per-thread arenas fragmented long after the list is read.
    // The page's bytes are held for already (pages in flight); the parser grows to them.
    checkInFlight();
    std::unique_ptr<Parser> parser = m_spares->take();
    const auto giveBack = qScopeGuard([&] { m_spares->give(std::move(parser)); });
    parser->fit(size_t(body.size()));
    auto page = std::make_shared<PageRecords>(m_budget);
    withPage(parser->json, body, payloadKey,
             [&page](const auto& rows) { return addRows(rows, *page); });
    return page;
}

qsizetype OrderRecordsReader::addRead(Page& page)
{
    return static_cast<const PageRecords&>(page).appendTo(m_records);
}

ListPageReader::Budget OrderRecordsReader::budget() const
{
    return kBudget;
}

qint64 OrderRecordsReader::heldBytes() const
{
    return m_records.heldBytes();
}

void OrderRecordsReader::clear()
{
    m_records.clear();
}
