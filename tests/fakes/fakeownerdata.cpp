/*
 * Builds the JSON rows of an invented café business and lets write-offs change them afterwards.
 * generate() hands a size and a moment to a Generator, which lays down points, guests and staff
 * first, then shifts with their orders, then stock and write-offs, each step reading rows that
 * earlier ones left in the same data. Values come from counters and remainders, not from chance,
 * so the same size and moment give the same rows, uuids included. small(), demo() and bistro()
 * choose sizes and add accounts; writeOff() takes stock out later, and sampleLinks() picks rows
 * worth opening.
 */
#include "fakeownerdata.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Dish
{
    const char* name;
    int price;
    // Counts from 0 into kCategories, while the category ids makeStock() hands out start at 1.
    int categoryIndex;
};

// The prices are multiples of 1000, so the tenth, three tenths and twentieth that makeOrder()
// takes of a line come out whole. A price that breaks this would have its shares cut down by
// integer division.
constexpr std::array<Dish, 8> kMenu{{{"Капучино", 18000, 0},
                                     {"Латте", 20000, 0},
                                     {"Круассан", 15000, 1},
                                     {"Чизкейк", 27000, 1},
                                     {"Борщ", 32000, 2},
                                     {"Цезарь", 42000, 2},
                                     {"Стейк рибай", 89000, 2},
                                     {"Лимонад", 16000, 3}}};
// The position matters twice: Dish::categoryIndex points into this table, and makeStock() gives
// entry c the category id c + 1, which kGoods refers to.
constexpr std::array<const char*, 4> kCategories{{"Кофе", "Выпечка", "Кухня", "Напитки"}};
// pointName() wraps around this table with a literal 6, so a change of length has to be made there
// too.
constexpr std::array<const char*, 6> kPointNames{{"Кофейня на Невском", "Бистро «Пристань»",
                                                  "Кафе в парке", "Ресторан «Север»",
                                                  "Кофейня у вокзала", "Пекарня на Ленина"}};
// Women's names stand at even places and men's at odd ones. guestName() and userGeneral() wrap
// with a literal 8, so this table and kLastNames must keep that length and that alternation
// together.
constexpr std::array<const char*, 8> kFirstNames{
        {"Анна", "Иван", "Мария", "Сергей", "Ольга", "Дмитрий", "Елена", "Алексей"}};
// Even places hold the women's names and surnames: a first name and a surname of the same
// parity agree.
constexpr std::array<const char*, 8> kLastNames{
        {"Смирнова", "Петров", "Кузнецова", "Соколов", "Попова", "Лебедев", "Новикова", "Морозов"}};

bool isPieces(const char* unit)
{
    // Compares bytes, so the unit has to be spelled exactly as in kGoods. Any other spelling
    // counts as a weighed good and gets fractional quantities.
    return qstrcmp(unit, "шт") == 0;
}

// The goods a warehouse keeps: name, unit, category id, the usual price of a unit in kopecks,
// whether it keeps only so long, and the two reasons its write-offs give, taken in turn.
struct Good
{
    const char* name;
    const char* unit;
    // Has to be an id that makeStock() creates: 1 to 4 for the entries of kCategories, 10 to 13
    // for the child categories.
    int categoryId;
    // Taken before Size::pricePercent and the rise per batch; unitPrice() applies both.
    int price;
    bool perishes;
    // Picked by step % 2 in makeWriteOffs(). A good with one fitting reason repeats it, so the
    // index is valid either way.
    std::array<const char*, 2> reasons;
};

// The place in this table is the good's identity: nomenclature ids are 200 plus the index, so
// inserting a row in the middle renumbers all goods after it.
constexpr std::array<Good, 10> kGoods{{
        {"Молоко 3,2%", "л", 10, 9500, true, {"Истёк срок годности", "Порча"}},
        {"Зерно арабика", "кг", 11, 180000, false, {"Дегустация", "Порча"}},
        {"Мука", "кг", 2, 6500, false, {"Порча", "Порча"}},
        {"Говядина", "кг", 12, 85000, true, {"Истёк срок годности", "Порча"}},
        {"Лимоны", "кг", 4, 22000, true, {"Порча", "Истёк срок годности"}},
        {"Сливки 33%", "л", 10, 48000, true, {"Истёк срок годности", "Порча"}},
        {"Сахар", "кг", 2, 9000, false, {"Порча", "Порча"}},
        {"Стаканы 300 мл", "шт", 4, 1200, false, {"Брак", "Брак"}},
        {"Сироп карамельный", "л", 1, 65000, false, {"Дегустация", "Брак"}},
        {"Масло сливочное", "кг", 3, 90000, true, {"Истёк срок годности", "Порча"}},
}};

// Patronymics for the guests past the first rounds of names, the women's and the men's.
constexpr std::array<const char*, 4> kPatronymicsF{
        {"Андреевна", "Викторовна", "Олеговна", "Павловна"}};
// Must stay as long as the women's table, because guestName() wraps both with the same literal 4.
constexpr std::array<const char*, 4> kPatronymicsM{
        {"Андреевич", "Викторович", "Олегович", "Павлович"}};

// Guest n's first name, surname and patronymic: each round of eight takes the surnames two
// further on, and from the fifth round a patronymic too, so the first 160 guests all have names
// of their own.
std::array<QString, 3> guestName(int n)
{
    // First name and surname both keep the parity of n, since they are shifted from it by even
    // steps only; that is what makes their genders agree. Guest 10 gets first name 4 (Ольга) and,
    // in round 1, surname (2 + 2) % 8 = 4 (Попова).
    const int first = (n + 2) % 8;
    const int round = n / 8;
    // Negative for rounds 0 to 3, which means no patronymic. Guest 32 opens round 4 and gets
    // patronymic 0; from guest 160 on, round 20 gives 4, which wraps back to 0 and repeats earlier
    // names.
    const int patronymic = round / 4 - 1;
    return {QString::fromUtf8(kFirstNames[first]),
            QString::fromUtf8(kLastNames[(n % 8 + 2 * (round % 4)) % 8]),
            patronymic < 0 ? QString()
                           : QString::fromUtf8((first % 2 == 0 ? kPatronymicsF
                                                               : kPatronymicsM)[patronymic % 4])};
}

QString uuidFor(const QString& kind, int n)
{
    // A fixed namespace keeps the uuids the same from run to run. Changing it changes each uuid
    // made here, and with them any link saved from earlier data.
    static const QUuid ns =
            QUuid::fromString(QStringLiteral("{8a4f3c2e-5b1d-4e6f-9a7b-0c1d2e3f4a5b}"));
    // A version 5 uuid is a hash of the namespace and the text, so equal kind and number always
    // give the same uuid. Each kind therefore needs numbers of its own that do not repeat.
    return QUuid::createUuidV5(ns, kind + QString::number(n)).toString(QUuid::WithoutBraces);
}

QJsonObject userGeneral(const QString& firstname, const QString& lastname)
{
    // The nested shape that "createdBy" carries in shifts, orders and write-offs;
    // makeDirectories() unwraps it again for the flat staff rows.
    return {{QStringLiteral("userGeneral"), QJsonObject{{QStringLiteral("firstname"), firstname},
                                                        {QStringLiteral("lastname"), lastname}}}};
}

// The usual staff: each round of eight first names takes the surnames two further on, so the
// first 32 people all have names of their own.
QJsonObject userGeneral(int n)
{
    // The shift is 2, 4, 6, then 8 (that is 0) over four rounds, always even, so gender agrees.
    // Person 0 gets surname 2 (Анна Кузнецова), person 8 gets surname 4 (Анна Попова); person 32
    // repeats person 0.
    const int surname = (n % 8 + 2 * (n / 8 % 4 + 1)) % 8;
    return userGeneral(QString::fromUtf8(kFirstNames[n % 8]),
                       QString::fromUtf8(kLastNames[surname]));
}

struct PaymentKind
{
    // Must be the index in kPaymentKinds plus one: addToFigures() turns the id back into an index
    // by subtracting 1, and shiftFigures() reads the same slots by index.
    int id;
    const char* type;
    const char* name;
};
// makePayment() is called with the index, not the id: 0 is cash, 1 the card, 2 bonuses. The type
// strings are also what addToFigures() tells money from bonuses by.
constexpr std::array<PaymentKind, 3> kPaymentKinds{
        {{1, "cash", "Наличные"}, {2, "cashless", "Банковская карта"}, {3, "bonus", "Бонусы"}}};

// A day's hours, in seconds from its midnight: the first point opens its shift first, the
// others a few minutes apart; orders follow at a steady pace and each stays open a while.
constexpr qint64 kShiftOpens = 8 * 3600 + 30 * 60;
// With six points the last one opens at 8:55. This feeds usualDayEnd(), so a larger gap also
// stretches the day that is squeezed.
constexpr qint64 kPointsApart = 5 * 60;
// Left out of usualDayEnd() on purpose of the callers' order: it is used for closed shifts only,
// and today's shift is open, so a closing moment never goes through the scaling in at().
constexpr qint64 kShiftLasts = 13 * 3600;
// For the first point these three give order 0 created at 9:00 and closed at 9:25, and order 1
// created at 9:40 and closed at 10:05. Since an order lasts less than the gap, orders of one shift
// do not overlap.
constexpr qint64 kFirstOrderAfter = 1800;
constexpr qint64 kOrdersApart = 2400;
constexpr qint64 kOrderLasts = 1500;
constexpr qint64 kPaymentDeletedAt = 8 * 3600;
// usualDayEnd() takes this into account, so a small business whose orders end earlier still has
// its day reach 18:15.
constexpr qint64 kWriteOffAt = 18 * 3600 + 15 * 60;

// Seconds from its midnight to "yyyy-MM-dd hh:mm:ss" on the wall clock of a day.
QDateTime wallClock(const QDate& day, qint64 seconds)
{
    // Whole days are carried over, so 90000 seconds is 1:00 on the next day. Date and time are set
    // separately rather than adding seconds to midnight, so a clock change during the day does not
    // move the hour. The seconds must not be negative.
    return QDateTime(day.addDays(seconds / 86400),
                     QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000));
}

// Builds the business step by step; the figures of each shift are summed from its orders so
// every total the dashboard shows can be checked against the orders themselves.
class Generator
{
public:
    // The sizes are copied, so the caller's object need not outlive the generator. usualDayEnd()
    // is called in the body, when m_size is already set.
    Generator(const FakeOwnerData::Size& size, const QDateTime& now)
        : m_size(size)
        , m_today(now.date())
        , m_orderNumber(size.firstOrderNumber)
    {
        // As it comes, today keeps its usual hours and holds what the clock has reached: the
        // shifts opened by now, the orders done by then (the last one still open), the rest yet
        // to come. Squeezed, today's hours are squeezed into the time up to now, so that today's
        // open shifts already hold orders even just after midnight.
        const qint64 elapsed = now.time().msecsSinceStartOfDay() / 1000;
        // Past the end of the usual day nothing needs adjusting: the scale stays 1.0 and the due
        // limit -1, so both modes give the same full day.
        if (elapsed >= usualDayEnd())
            return;
        // At most one of the two is set. A due limit drops what is still to come and leaves the
        // hours alone; a scale below 1 keeps everything and moves it earlier.
        if (size.today == FakeToday::AsItComes)
            m_todayDueBy = elapsed;
        else
            m_todayScale = double(elapsed) / double(usualDayEnd());
    }

    // Meant to run once per generator, since the rows and counters only grow. The order is fixed:
    // shifts need the points and guests, stock needs the points. Moving a step would also renumber
    // rows, because ids come from one shared counter.
    FakeOwnerData run()
    {
        makeDirectories();
        for (int p = 0; p < m_size.points; ++p)
            makeShiftsOf(p);
        makeStock();
        return m_data;
    }

private:
    void makeDirectories();
    void makeShiftsOf(int pointIndex);
    struct Figures
    {
        // Revenue and bonusPaid are summed from payments, while profit, cost, discount and
        // credited are added for closed orders only. The expected pair is filled by open orders.
        qint64 revenue = 0, profit = 0, cost = 0, discount = 0, credited = 0, bonusPaid = 0;
        qint64 expectedRevenue = 0, expectedProfit = 0;
        // Tables taken: the open orders eaten in, each at a table of its own.
        int orders = 0, closed = 0, guests = 0, tablesTaken = 0;
        // Indexed by payment type id minus 1, the same order as kPaymentKinds.
        qint64 byKind[3] = {0, 0, 0};
    };
    QJsonObject makeOrder(const QJsonObject& point, const QJsonObject& shift, const QDate& day,
                          qint64 createdAt, bool open, Figures& figures);
    static void addToFigures(Figures& figures, const QJsonArray& receipts, bool open, bool eatenIn,
                             int id, qint64 total, qint64 cost, qint64 discount, qint64 credited);
    QJsonObject shiftFigures(const Figures& f) const;
    QJsonObject makePayment(int kind, qint64 amount, bool deleted);
    QJsonArray splitByLine(const QJsonObject& receipt, int orderId) const;
    void makeStock();
    void makeWriteOffs();
    double unitPrice(const Good& good, int round) const;

    // One sequence for shifts, items, payments, receipts, transactions and remains, so their
    // numbers never collide. Adding or removing a call shifts the ids and uuids of what is made
    // after it.
    int next() { return ++m_counter; }
    // Uuids and staff of a business of its own: another tenant shares none of them.
    QString uuid(const QString& kind, int n) const { return uuidFor(m_size.uuidSeed + kind, n); }
    QJsonObject person(int n) const;
    std::array<QString, 3> guestOf(int c) const;
    QString pointName(int p) const;
    qint64 usualDayEnd() const;
    // Whether a moment of a day given on the usual hours has come.
    bool isDue(const QDate& day, qint64 seconds) const
    {
        // Only today can hold moments that have not come, and only when a due limit is set; a
        // moment exactly at the limit counts as reached.
        return day != m_today || m_todayDueBy < 0 || seconds <= m_todayDueBy;
    }
    QDateTime at(const QDate& day, qint64 seconds) const;

    FakeOwnerData::Size m_size;
    QDate m_today;
    // Share of the usual day that has passed when squeezing; 1.0 means today's moments stay as
    // they are.
    double m_todayScale = 1.0;
    // Today's moments past this many seconds from midnight have not come yet (-1: all have).
    qint64 m_todayDueBy = -1;
    FakeOwnerData m_data;
    int m_counter = 0;
    // Shifts numbered so far, used only when the size names a first shift number. Dropped shifts
    // count too, so later numbers do not depend on the hour.
    int m_shifts = 0;
    // The last number used, not the next one: makeOrder() increments before it reads, so a first
    // order number of 7000 makes the first order 7001.
    int m_orderNumber;
};

// The last moment a day's business stamps on its usual hours: the last order of the last
// point closed, a shift's cash movements, the evening's write-off.
qint64 Generator::usualDayEnd() const
{
    // Clamped so that a business without points, or with no orders in a shift, does not pull the
    // end of the day backwards.
    const qint64 lastOpens = kShiftOpens + kPointsApart * std::max(0, m_size.points - 1);
    const qint64 lastOrderCloses = lastOpens + kFirstOrderAfter
                                   + kOrdersApart * std::max(0, m_size.ordersPerShift - 1)
                                   + kOrderLasts;
    // With six points and fifteen orders the last point opens at 8:55 and its last order closes at
    // 19:10, which wins over the write-off at 18:15. With two points and nine orders the last
    // order closes at 14:50, so the write-off decides. The five hours are the later of the two
    // cash movements in makeShiftsOf(); a new later stamp must be added here.
    return std::max({lastOrderCloses, lastOpens + 5 * 3600, kWriteOffAt});
}

// A moment of a day given on the usual hours; today's, squeezed in order before now, or one yet
// to come held at now.
QDateTime Generator::at(const QDate& day, qint64 seconds) const
{
    // Rows holding such a moment are mostly dropped by their makers afterwards; holding it at now
    // keeps any stamp from lying in the future.
    if (!isDue(day, seconds))
        return wallClock(day, m_todayDueBy);
    if (day != m_today || m_todayScale >= 1.0)
        return wallClock(day, seconds);
    // A moment beyond the usual end would be scaled to a time after now, which is what the
    // squeezing has to prevent.
    Q_ASSERT(seconds <= usualDayEnd());
    // For a day ending at 69000 seconds and a clock at 0:10, the scale is 600 / 69000, so the
    // opening at 8:30 (30600) becomes second 266, or 0:04:26. Rounding down keeps the order of
    // moments, though close ones may fall on the same second.
    return wallClock(day, qint64(double(seconds) * m_todayScale));
}

// The business's own staff names when it has them, "Имя Фамилия", else the usual ones.
QJsonObject Generator::person(int n) const
{
    if (m_size.staffNames.isEmpty())
        return userGeneral(n);
    // Wraps around, so more staff than names repeats people instead of failing.
    const QString& name = m_size.staffNames.at(n % m_size.staffNames.size());
    // The first word is the first name and all the rest the surname, so a surname of several words
    // stays whole. A single word leaves the surname empty.
    return userGeneral(name.section(QLatin1Char(' '), 0, 0), name.section(QLatin1Char(' '), 1));
}

// The business's own guests' names when it has them, else the usual ones.
std::array<QString, 3> Generator::guestOf(int c) const
{
    // The offset applies to the usual names only; a business with its own list starts at that
    // list's first entry.
    if (m_size.guestNames.isEmpty())
        return guestName(c + m_size.guestsFrom);
    // Own names carry no patronymic, hence the empty third value. They wrap around once the guests
    // outnumber them.
    const QString& name = m_size.guestNames.at(c % m_size.guestNames.size());
    return {name.section(QLatin1Char(' '), 0, 0), name.section(QLatin1Char(' '), 1), QString()};
}

QString Generator::pointName(int p) const
{
    // Names may be given for some points only; the points past the list fall back to the usual
    // names by their own index.
    return p < m_size.pointNames.size() ? m_size.pointNames.at(p)
                                        : QString::fromUtf8(kPointNames[p % 6]);
}

void Generator::makeDirectories()
{
    for (int p = 0; p < m_size.points; ++p) {
        // makeShiftsOf() reads this flag to end the point's history early and counts the points
        // that take turns on the assumption that index 2 is the closed one, so the two must change
        // together.
        const bool active = p != 2; // the third point is closed down: never on the dashboard
        // The month is one digit after a fixed zero, so this gives valid dates for up to nine
        // points. Ids are the index plus 1, which makeStock() reuses as warehouse ids.
        m_data.points.append(QJsonObject{
                {QStringLiteral("id"), p + 1},
                {QStringLiteral("uuid"), uuid(QStringLiteral("point"), p)},
                {QStringLiteral("name"), pointName(p)},
                {QStringLiteral("address"),
                 QStringLiteral("г. Санкт-Петербург, %1, %2").arg(m_size.street).arg(10 + p)},
                {QStringLiteral("is_active"), active},
                {QStringLiteral("created_at"), QStringLiteral("2023-0%1-01 10:00:00").arg(p + 1)},
                {QStringLiteral("deleted_at"), QJsonValue::Null}});
    }
    for (int c = 0; c < m_size.clients; ++c) {
        // Who the guest is (name, telephone, mail, card) counts on from the business's first.
        const int g = c + m_size.guestsFrom;
        // guestOf() adds the offset itself, so it takes c and not g; passing g would count the
        // offset twice.
        const std::array<QString, 3> name = guestOf(c);
        // Telephone numbers keep seven digits after the prefix while g is at most 1136. Birth
        // dates are always valid: the month runs from 1 to 9 and the day from 10 to 19, so guest
        // 12 gets 1992-04-12. Sex follows the parity of c, so guestsFrom must be even for the
        // usual names to agree with it. Guests 3, 7, 11 and so on have no discount, and guest 5
        // has an inactive one.
        m_data.clients.append(QJsonObject{
                {QStringLiteral("id"), c + 1},
                {QStringLiteral("uuid"), uuid(QStringLiteral("client"), c)},
                {QStringLiteral("firstname"), name[0]},
                {QStringLiteral("lastname"), name[1]},
                {QStringLiteral("patronymic"), name[2]},
                {QStringLiteral("phone_number"), QStringLiteral("+7921%1").arg(1000000 + g * 7919)},
                {QStringLiteral("email"), QStringLiteral("guest%1@mail.test").arg(g + 1)},
                {QStringLiteral("card_number"), QStringLiteral("%1").arg(770000 + g)},
                {QStringLiteral("date_birth"),
                 QStringLiteral("199%1-0%2-1%3").arg(c % 10).arg(c % 9 + 1).arg(c % 10)},
                {QStringLiteral("is_male"), c % 2 == 1},
                {QStringLiteral("is_active"), true},
                {QStringLiteral("bonus_balance"), 1500 * (c + 1)},
                {QStringLiteral("total_spent"), 125000 * (c + 1) + 4550},
                {QStringLiteral("discount"),
                 c % 4 == 3 ? QJsonValue(QJsonValue::Null)
                            : QJsonValue(QJsonObject{
                                    {QStringLiteral("name"), QStringLiteral("Бонусная программа")},
                                    {QStringLiteral("percent"), c % 2 == 0 ? 5 : 10},
                                    {QStringLiteral("is_active"), c != 5}})},
                {QStringLiteral("deleted_at"), QJsonValue::Null}});
    }
    for (int u = 0; u < m_size.users; ++u) {
        // Lifts the names out of the nested object, because a staff row carries them at its top
        // level.
        QJsonObject user = person(u).value(QLatin1String("userGeneral")).toObject();
        user.insert(QStringLiteral("id"), u + 1);
        user.insert(QStringLiteral("patronymic"), QString());
        user.insert(QStringLiteral("email"),
                    QStringLiteral("staff%1@%2").arg(u + 1).arg(m_size.staffMailDomain));
        user.insert(QStringLiteral("is_deleted"), false);
        m_data.users.append(user);
    }
    // makeOrder() writes the names "new" and "closed" into its orders, so those two must stay in
    // this table under the same spelling.
    const char* statuses[][3] = {{"new", "Новый", "#2F80ED"},
                                 {"closed", "Закрыт", "#27AE60"},
                                 {"canceled", "Отменён", "#EB5757"},
                                 {"archived", "Архив", "#828282"}};
    // Only the last status, the archive, is inactive.
    for (int s = 0; s < 4; ++s) {
        m_data.orderStatuses.append(
                QJsonObject{{QStringLiteral("id"), s + 1},
                            {QStringLiteral("name"), QString::fromUtf8(statuses[s][0])},
                            {QStringLiteral("title"), QString::fromUtf8(statuses[s][1])},
                            {QStringLiteral("color"), QString::fromUtf8(statuses[s][2])},
                            {QStringLiteral("is_active"), s != 3},
                            {QStringLiteral("created_at"), 1700000000},
                            {QStringLiteral("updated_at"), 1700000000}});
    }
    // The switches are the texts "1" and "0", not booleans or numbers.
    m_data.nolvaConfig = QJsonArray{
            QJsonObject{{QStringLiteral("key"), QStringLiteral("openCloseChangeNotice")},
                        {QStringLiteral("value"), QStringLiteral("1")}},
            QJsonObject{{QStringLiteral("key"), QStringLiteral("criticalPersonalNotice")},
                        {QStringLiteral("value"), QStringLiteral("0")}},
            QJsonObject{{QStringLiteral("key"), QStringLiteral("transactionStorageNotice")},
                        {QStringLiteral("value"), QStringLiteral("1")}}};
    // Without a name the owner stays empty, and writeOff() then records its rows with a null
    // creator.
    if (!m_size.ownerName.isEmpty())
        m_data.owner = userGeneral(m_size.ownerName.section(QLatin1Char(' '), 0, 0),
                                   m_size.ownerName.section(QLatin1Char(' '), 1));
    // Counted from the day of generation, so the paid period always ends two months ahead of the
    // data.
    m_data.domainConfig = QJsonObject{
            {QStringLiteral("paid_to_date"), m_today.addMonths(2).toString(Qt::ISODate)},
            {QStringLiteral("is_show_balance"), true},
            {QStringLiteral("balance"), 1250000},
            {QStringLiteral("bonus"), 30000}};
}

QJsonObject Generator::makePayment(int kind, qint64 amount, bool deleted)
{
    const PaymentKind& k = kPaymentKinds[kind];
    // Takes one number from the shared counter for the uuid. The payment type's uuid is made
    // without the business's seed, so all tenants share the same payment types.
    return {{QStringLiteral("uuid"), uuid(QStringLiteral("payment"), next())},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("payment_type_id"), k.id},
            {QStringLiteral("paymentType"),
             QJsonObject{{QStringLiteral("id"), k.id},
                         {QStringLiteral("uuid"), uuidFor(QStringLiteral("paymentType"), k.id)},
                         {QStringLiteral("type"), QString::fromUtf8(k.type)},
                         {QStringLiteral("name"), QString::fromUtf8(k.name)},
                         {QStringLiteral("icon_url"), QString()}}},
            {QStringLiteral("deleted_at"),
             deleted ? QJsonValue(FakeOwnerData::timeText(at(m_today, kPaymentDeletedAt)))
                     : QJsonValue(QJsonValue::Null)}};
}

void Generator::makeShiftsOf(int pointIndex)
{
    const QJsonObject point = m_data.points.at(pointIndex).toObject();
    // A short form of the point, embedded in the shift and its orders; it leaves out the flags and
    // dates of the full row.
    const QJsonObject pointRef{{QStringLiteral("id"), point.value(QLatin1String("id"))},
                               {QStringLiteral("uuid"), point.value(QLatin1String("uuid"))},
                               {QStringLiteral("name"), point.value(QLatin1String("name"))},
                               {QStringLiteral("address"), point.value(QLatin1String("address"))}};
    // A closed-down point traded until it closed, more than two years ago: no period the
    // dashboard offers, nor the comparison a year back, reaches its orders.
    const bool active = point.value(QLatin1String("is_active")).toBool();
    // Day 0 of a closed-down point is this earlier date, so none of its shifts falls on today and
    // at() never scales them.
    const QDate lastDay = active ? m_today : m_today.addYears(-2).addMonths(-1);
    // Further back the active points take turns, one shift a day for the whole business; a
    // closed-down point's history ends with its dense days: nobody looks further back.
    const int days = m_size.daysOfShifts + (active ? m_size.sparseDays : 0);
    // The third point exists only when there are more than two, and only then is one taken off.
    const int activePoints = m_size.points > 2 ? m_size.points - 1 : m_size.points;
    // Closes the gap left by point 2, so turns run without a hole: with six points, indexes 0, 1,
    // 3, 4, 5 get turns 0 to 4. Point 2 keeps a turn too, but its loop ends before turns are
    // looked at.
    const int turn = pointIndex > 2 ? pointIndex - 1 : pointIndex;
    // Runs from the oldest day to the newest, so ids and order numbers of a point rise with time,
    // and prepending leaves its newest shift in front.
    for (int day = days - 1; day >= 0; --day) {
        // With 35 dense days and five active points, day 35 belongs to turn 0, day 36 to turn 1,
        // and day 38 to turn 3, which is point index 4. Skipped days take no numbers from the
        // counter.
        if (day >= m_size.daysOfShifts && day % activePoints != turn)
            continue;
        const int n = next();
        const int orders =
                day < m_size.daysOfShifts ? m_size.ordersPerShift : m_size.ordersPerSparseShift;
        // Each active point has its one open shift today. This also keeps the closing time from
        // being computed for today, where it would lie past usualDayEnd().
        const bool open = active && day == 0;
        const QDate date = lastDay.addDays(-day);
        const qint64 opens = kShiftOpens + kPointsApart * pointIndex;
        const QDateTime opened = at(date, opens);
        // The shift starts without figures; its uuid is all makeOrder() needs from it. The figures
        // and cash movements are inserted further down, once its orders are known. With no staff
        // at all, person 0 still signs it.
        QJsonObject shift{
                {QStringLiteral("id"), n},
                {QStringLiteral("uuid"), uuid(QStringLiteral("shift"), n)},
                {QStringLiteral("number"),
                 m_size.firstShiftNumber > 0 ? m_size.firstShiftNumber + m_shifts++ : 100 + n},
                {QStringLiteral("type"), QStringLiteral("general")},
                {QStringLiteral("point_id"), point.value(QLatin1String("id"))},
                {QStringLiteral("point"), pointRef},
                {QStringLiteral("created_at"), FakeOwnerData::timeText(opened)},
                {QStringLiteral("closed_at"),
                 open ? QJsonValue(QJsonValue::Null)
                      : QJsonValue(FakeOwnerData::timeText(at(date, opens + kShiftLasts)))},
                {QStringLiteral("deleted_at"), QJsonValue::Null},
                {QStringLiteral("createdBy"), person(n % std::max(1, m_size.users))}};
        Figures figures;
        // An order is made once it is done; those yet to come are made all the same, and
        // dropped, so every later row keeps its numbers whatever the hour.
        const auto done = [&](int o) {
            // The bound on o makes the order after the last one count as not done, which is how
            // the last order of a full day is recognised as the open one. When today is squeezed,
            // everything is due and only this bound applies.
            return o < orders
                   && isDue(date, opens + kFirstOrderAfter + kOrdersApart * o + kOrderLasts);
        };
        for (int o = 0; o < orders; ++o) {
            // True for one order of an open shift at most. At 10:00 on the usual hours the first
            // point has passed 9:25 but not 10:05, so order 0 is kept and shown open, and order 1
            // is dropped.
            const bool openOrder = open && done(o) && !done(o + 1);
            const qint64 created = opens + kFirstOrderAfter + kOrdersApart * o;
            // Takes the sums of an order that will be dropped, so they never reach the shift's own
            // figures.
            Figures yetToCome;
            const QJsonObject order = makeOrder(pointRef, shift, date, created, openOrder,
                                                done(o) ? figures : yetToCome);
            // Orders land in the order they are made, point by point and oldest first, not sorted
            // by time; sampleLinks() sorts for itself.
            if (done(o))
                m_data.orders.append(order);
        }
        // Must come after the order loop, since it turns the finished sums into the shift's
        // members.
        const QJsonObject computed = shiftFigures(figures);
        for (auto it = computed.begin(); it != computed.end(); ++it)
            shift.insert(it.key(), it.value());
        QJsonArray transactions;
        // The shift's number decides how many movements it has: none, one or two. The first puts
        // money in two hours after opening, the second takes some out after five.
        for (int t = 0; t < n % 3; ++t) {
            const QDateTime moved = at(date, opens + 3600 * (2 + t * 3));
            // The id takes a new number and the uuid reads the same one from m_counter. This works
            // because a braced list is evaluated from left to right; swapping the two lines would
            // tie the uuid to the previous number.
            const QJsonObject transaction{
                    {QStringLiteral("id"), next()},
                    {QStringLiteral("uuid"), uuid(QStringLiteral("transaction"), m_counter)},
                    {QStringLiteral("shift_uuid"), shift.value(QLatin1String("uuid"))},
                    {QStringLiteral("point_id"), point.value(QLatin1String("id"))},
                    {QStringLiteral("type"),
                     t == 0 ? QStringLiteral("replenishment") : QStringLiteral("expense")},
                    {QStringLiteral("amount"), t == 0 ? 500000 : 120000},
                    {QStringLiteral("comment"),
                     t == 0 ? QStringLiteral("Размен") : QStringLiteral("Закупка молока")},
                    {QStringLiteral("created_at"), FakeOwnerData::timeText(moved)},
                    {QStringLiteral("processed_at"), FakeOwnerData::timeText(moved)}};
            if (isDue(date, opens + 3600 * (2 + t * 3)))
                transactions.append(transaction);
        }
        shift.insert(QStringLiteral("shiftTransactions"), transactions);
        // A shift the point has not opened yet is made all the same, and dropped.
        if (isDue(date, opens))
            m_data.shifts.prepend(shift); // newest first, as the service sorts by -created_at
    }
}

QJsonObject Generator::shiftFigures(const Figures& f) const
{
    QJsonArray paymentTypes;
    for (int k = 0; k < 3; ++k) {
        // Kinds that add up to zero are left out. A kind can also be negative, when cash refunds
        // outweigh cash sales, and is then kept.
        if (f.byKind[k] == 0)
            continue;
        paymentTypes.append(
                QJsonObject{{QStringLiteral("uuid"),
                             uuidFor(QStringLiteral("paymentType"), kPaymentKinds[k].id)},
                            {QStringLiteral("name"), QString::fromUtf8(kPaymentKinds[k].name)},
                            {QStringLiteral("type"), QString::fromUtf8(kPaymentKinds[k].type)},
                            {QStringLiteral("amount"), f.byKind[k]},
                            {QStringLiteral("deleted_at"), QJsonValue::Null}});
    }
    // In ten-thousandths of the revenue: a cost of 3000 on a revenue of 10000 gives 3000, which is
    // 30 percent. Zero or negative revenue gives 0 and avoids the division.
    const qint64 foodCost = f.revenue > 0 ? f.cost * 10000 / f.revenue : 0;
    // The 12 tables match the numbers makeOrder() deals out with 1 + id % 12.
    return {{QStringLiteral("revenueAndProfit"),
             QJsonObject{{QStringLiteral("revenue"), f.revenue},
                         {QStringLiteral("profit"), f.profit},
                         {QStringLiteral("food_cost"), foodCost},
                         {QStringLiteral("discount_total"), f.discount},
                         {QStringLiteral("replenishment_bonus"), f.credited},
                         {QStringLiteral("expense_bonus"), f.bonusPaid}}},
            {QStringLiteral("expectedRevenueAndProfit"),
             QJsonObject{{QStringLiteral("revenue"), f.expectedRevenue},
                         {QStringLiteral("profit"), f.expectedProfit}}},
            {QStringLiteral("clientsCount"),
             QJsonObject{{QStringLiteral("number_guests"), f.guests}}},
            {QStringLiteral("tablesCount"),
             QJsonObject{{QStringLiteral("all"), 12}, {QStringLiteral("occupied"), f.tablesTaken}}},
            {QStringLiteral("ordersCount"),
             QJsonObject{{QStringLiteral("all"), f.orders}, {QStringLiteral("closed"), f.closed}}},
            {QStringLiteral("paymentTypes"), paymentTypes}};
}

// The shift's revenue is what its orders were paid in cash and cashless, and its payments by
// kind are those same payments, open orders included: the dashboard works the revenue out of
// the orders by this measure, so the shift's figures and the orders' never disagree.
void Generator::addToFigures(Figures& figures, const QJsonArray& receipts, bool open, bool eatenIn,
                             int id, qint64 total, qint64 cost, qint64 discount, qint64 credited)
{
    figures.orders += 1;
    // One to four guests, fixed by the order's id: id 7 brings 1 + 3 = 4.
    figures.guests += 1 + id % 4;
    qint64 paid = 0;
    for (const QJsonValue& r : receipts) {
        const QJsonObject receipt = r.toObject();
        // Deleted receipts and, below, deleted payments keep their rows but count for nothing.
        // This is what keeps the extra deleted payment of makeOrder() out of the revenue.
        if (!receipt.value(QLatin1String("deleted_at")).isNull())
            continue;
        for (const QJsonValue& p : receipt.value(QLatin1String("receiptPayments")).toArray()) {
            const QJsonObject payment = p.toObject();
            if (!payment.value(QLatin1String("deleted_at")).isNull())
                continue;
            const qint64 amount = payment.value(QLatin1String("amount")).toInteger();
            const QString type = payment.value(QLatin1String("paymentType"))
                                         .toObject()
                                         .value(QLatin1String("type"))
                                         .toString();
            // Relies on type ids running from 1 to 3; another id would write outside the array.
            figures.byKind[payment.value(QLatin1String("payment_type_id")).toInt() - 1] += amount;
            // Money counts as revenue, anything else as bonuses spent. A refund is a negative
            // payment, so it lowers the same sums without special treatment.
            if (type == QLatin1String("cash") || type == QLatin1String("cashless"))
                paid += amount;
            else
                figures.bonusPaid += amount;
        }
    }
    figures.revenue += paid;
    // An open order adds to what is expected and leaves cost, profit and the closed count alone,
    // so those describe finished orders only.
    if (open) {
        figures.tablesTaken += eatenIn ? 1 : 0;
        figures.expectedRevenue += total;
        figures.expectedProfit += total - cost;
        return;
    }
    figures.closed += 1;
    // Uses what was paid in money, not the order's total, so bonuses spent and refunds both lower
    // the profit.
    figures.profit += paid - cost;
    figures.cost += cost;
    figures.discount += discount;
    figures.credited += credited;
}

// An order of `day` created `createdAt` seconds after its midnight, on the usual hours.
QJsonObject Generator::makeOrder(const QJsonObject& point, const QJsonObject& shift,
                                 const QDate& day, qint64 createdAt, bool open, Figures& figures)
{
    // Taken even for an order the caller will drop. The number also decides nearly everything
    // below through remainders, so a given id always makes the same kind of order.
    const int id = ++m_orderNumber;
    const QDateTime created = at(day, createdAt);
    // About one order in nineteen is deleted and one in eleven has a return. The divisors share no
    // factor, so the special cases also meet in combinations over a long run.
    const bool deletedOrder = id % 19 == 9;
    const bool withReturn = id % 11 == 7;
    const QString sourceType = id % 7 == 0   ? QStringLiteral("delivery")
                               : id % 7 == 1 ? QStringLiteral("pickup")
                                             : QStringLiteral("self");
    // Only an order taken away is made "с собой"; one eaten in or delivered is not.
    const QString lineNote = sourceType == QLatin1String("pickup")
                                     ? QStringLiteral("Без сахара, с собой")
                                     : QStringLiteral("Без сахара");
    QJsonArray items;
    qint64 total = 0, cost = 0, discount = 0, credited = 0;
    // One to three lines. The splitting by line further down depends on this limit.
    const int lines = 1 + id % 3;
    for (int l = 0; l < lines; ++l) {
        // Steps of 5 in a menu of 8 never repeat within three lines, so an order's dishes differ.
        // For id 7 the lines are dishes 5 and 2, Цезарь and Круассан.
        const Dish& dish = kMenu[(id * 3 + l * 5) % kMenu.size()];
        const int quantity = 1 + (id + l) % 2;
        const qint64 lineTotal = qint64(dish.price) * quantity;
        // Each fourth order gets a tenth off. Cost and bonus are still worked out from the full
        // price: id 8 starts with one Капучино at 18000, discount 1800, total 16200, cost 5400,
        // bonus 900.
        const qint64 lineDiscount = id % 4 == 0 ? lineTotal / 10 : 0;
        const qint64 lineCost = lineTotal * 3 / 10;
        const qint64 lineBonus = lineTotal / 20;
        // The dish's uuid is made without the business's seed, from the same index that chose the
        // dish, so the tenants share one menu.
        items.append(QJsonObject{
                {QStringLiteral("uuid"), uuid(QStringLiteral("item"), next())},
                {QStringLiteral("menu_uuid"),
                 uuidFor(QStringLiteral("menu"), (id * 3 + l * 5) % int(kMenu.size()))},
                {QStringLiteral("menu"),
                 QJsonObject{{QStringLiteral("name"), QString::fromUtf8(dish.name)},
                             {QStringLiteral("category"),
                              QJsonObject{{QStringLiteral("name"),
                                           QString::fromUtf8(kCategories[dish.categoryIndex])}}}}},
                {QStringLiteral("quantity"), quantity},
                {QStringLiteral("menu_price"), dish.price},
                {QStringLiteral("total"), lineTotal - lineDiscount},
                {QStringLiteral("return_uuid"), QString()},
                {QStringLiteral("discount_amount"), lineDiscount},
                {QStringLiteral("replenishment_bonus"), lineBonus},
                {QStringLiteral("cost_price"), lineCost},
                {QStringLiteral("comment"), (id + l) % 7 == 3 ? lineNote : QString()},
                {QStringLiteral("deleted_at"), QJsonValue::Null}});
        // The order's sums are collected here from live lines, before the deleted line is added,
        // so that line changes none of them.
        total += lineTotal - lineDiscount;
        cost += lineCost;
        discount += lineDiscount;
        credited += lineBonus;
    }
    if (id % 13 == 5) {
        // A line the waiter took back before the bill: kept, but deleted.
        QJsonObject removed = items.first().toObject();
        // The copy needs a uuid of its own, or two lines of one receipt would share it.
        removed.insert(QStringLiteral("uuid"), uuid(QStringLiteral("item"), next()));
        removed.insert(QStringLiteral("deleted_at"),
                       FakeOwnerData::timeText(at(day, createdAt + 300)));
        // Every reason the service knows, and one it has no title for.
        static const char* const reasons[] = {"staff_error", "client_cancel", "not_found", "other"};
        removed.insert(QStringLiteral("deleted_reason"), QString::fromLatin1(reasons[id % 4]));
        // Appended last, which keeps the live lines at the front: the return takes the first line,
        // and splitByLine() gives each guest one of the first three.
        items.append(removed);
    }
    QJsonArray payments;
    qint64 bonusPaid = 0;
    // An open order has no payments, so it adds nothing to the revenue, and it can be neither
    // split nor refunded.
    if (!open) {
        switch (id % 5) {
        case 0:
            // The second half is the remainder, not another half, so an odd total loses nothing:
            // 101 would be paid as 50 and 51.
            payments = {makePayment(0, total / 2, false), makePayment(1, total - total / 2, false)};
            break;
        case 1:
        case 4:
            payments = {makePayment(0, total, false)};
            break;
        case 2:
            payments = {makePayment(1, total, false)};
            break;
        default:
            // At most 5000 is paid in bonuses and never more than the total, so the card payment
            // cannot go below zero.
            bonusPaid = std::min<qint64>(total, 5000);
            payments = {makePayment(1, total - bonusPaid, false), makePayment(2, bonusPaid, false)};
            break;
        }
        // A deleted payment next to the real one. It leaves the sums alone, but it raises the
        // payment count to two or more, so such an order is not split by line.
        if (id % 17 == 3)
            payments.append(makePayment(0, 99900, true));
    }
    const QString shiftUuid = shift.value(QLatin1String("uuid")).toString();
    // The id is drawn before the uuid reads m_counter, and braces keep that order. The split below
    // replaces this receipt only when three lines met a single payment and no return; the size's
    // splitEvery must not be 0, as the id is divided by it.
    QJsonArray receipts{
            QJsonObject{{QStringLiteral("id"), next()},
                        {QStringLiteral("uuid"), uuid(QStringLiteral("receipt"), m_counter)},
                        {QStringLiteral("name"), QStringLiteral("Чек 1")},
                        {QStringLiteral("type"), QStringLiteral("sale")},
                        {QStringLiteral("is_paid"), !open},
                        {QStringLiteral("discount_amount"), 0},
                        {QStringLiteral("shift_uuid"), shiftUuid},
                        {QStringLiteral("deleted_at"), QJsonValue::Null},
                        {QStringLiteral("receiptItems"), items},
                        {QStringLiteral("receiptPayments"), payments}}};
    // A table of three that paid one by one: each line its own bill, paid the same way.
    if (lines == 3 && payments.size() == 1 && !withReturn && id % m_size.splitEvery == 0)
        receipts = splitByLine(receipts.first().toObject(), id);
    qint64 returned = 0;
    if (withReturn && !open) {
        // The first line goes back whole, in cash, whatever the order was paid with. Id 7 sells
        // two Цезарь and one Круассан for 99000 by card and returns 84000, so 15000 stays as
        // revenue: 99000 cashless and -84000 cash.
        const QJsonObject sold = items.first().toObject();
        returned = sold.value(QLatin1String("total")).toInteger();
        QJsonObject back = sold;
        back.insert(QStringLiteral("uuid"), uuid(QStringLiteral("item"), next()));
        back.insert(QStringLiteral("total"), -returned);
        // Ties the returned line to the sold one, which itself stays unchanged in the sale
        // receipt.
        back.insert(QStringLiteral("return_uuid"), sold.value(QLatin1String("uuid")));
        receipts.append(QJsonObject{
                {QStringLiteral("id"), next()},
                {QStringLiteral("uuid"), uuid(QStringLiteral("receipt"), m_counter)},
                {QStringLiteral("name"), QStringLiteral("Возврат")},
                {QStringLiteral("type"), QStringLiteral("return")},
                {QStringLiteral("is_paid"), true},
                {QStringLiteral("discount_amount"), 0},
                {QStringLiteral("shift_uuid"), shiftUuid},
                {QStringLiteral("deleted_at"), QJsonValue::Null},
                {QStringLiteral("receiptItems"), QJsonArray{back}},
                {QStringLiteral("receiptPayments"), QJsonArray{makePayment(0, -returned, false)}}});
    }
    // Each third order has no guest, and none has one when the business has no clients, which also
    // keeps the remainder below from dividing by zero.
    const bool withClient = id % 3 != 0 && !m_data.clients.isEmpty();
    const QJsonObject client =
            withClient ? m_data.clients.at(id % m_data.clients.size()).toObject() : QJsonObject();
    // A deleted order keeps its row and its payments but enters no figure of the shift. Returns
    // are already in the receipts here, so this must come after they are appended.
    if (!deletedOrder)
        addToFigures(figures, receipts, open, sourceType == QLatin1String("self"), id, total, cost,
                     discount, credited);
    // Computed for all orders but written only for those eaten in. Tables 9 to 12 stand on the
    // veranda, 1 to 8 in the main hall.
    const int table = 1 + id % 12;
    // A deleted order still carries its ordinary status and closing time; deleted_at alone marks
    // it.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("uuid"), uuid(QStringLiteral("order"), id)},
            {QStringLiteral("number"), QString::number(id)},
            {QStringLiteral("point_uuid"), point.value(QLatin1String("uuid"))},
            {QStringLiteral("shift_uuid"), shiftUuid},
            {QStringLiteral("client_uuid"), client.value(QLatin1String("uuid")).toString()},
            {QStringLiteral("status"), open ? QStringLiteral("new") : QStringLiteral("closed")},
            {QStringLiteral("source_type"), sourceType},
            {QStringLiteral("source"), QStringLiteral("terminal")},
            {QStringLiteral("created_by"), 1 + id % std::max(1, m_size.users)},
            {QStringLiteral("created_at"), FakeOwnerData::timeText(created)},
            {QStringLiteral("closed_at"),
             open ? QJsonValue(QJsonValue::Null)
                  : QJsonValue(FakeOwnerData::timeText(at(day, createdAt + kOrderLasts)))},
            {QStringLiteral("deleted_at"),
             deletedOrder ? QJsonValue(FakeOwnerData::timeText(at(day, createdAt + 600)))
                          : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("comment"), id % 6 == 0 ? QStringLiteral("Без лука") : QString()},
            {QStringLiteral("point"), point},
            {QStringLiteral("shift"),
             QJsonObject{{QStringLiteral("uuid"), shiftUuid},
                         {QStringLiteral("point_id"), point.value(QLatin1String("id"))}}},
            // A table and its hall only for an order eaten in.
            {QStringLiteral("table"),
             sourceType != QLatin1String("self")
                     ? QJsonValue(QJsonValue::Null)
                     : QJsonValue(QJsonObject{
                             {QStringLiteral("name"), QStringLiteral("Стол %1").arg(table)},
                             {QStringLiteral("hall"),
                              QJsonObject{{QStringLiteral("name"),
                                           table > 8 ? QStringLiteral("Веранда")
                                                     : QStringLiteral("Основной зал")}}}})},
            {QStringLiteral("client"),
             withClient ? QJsonValue(client) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("createdBy"), person(id % std::max(1, m_size.users))},
            {QStringLiteral("receipts"), receipts}};
}

// The receipt's lines one to a receipt, the third receipt also keeping any deleted line; its
// one payment split to match. Totals, payments by kind and the paid flag stay those of the
// order, so the figures do not change.
QJsonArray Generator::splitByLine(const QJsonObject& receipt, int orderId) const
{
    // Expects at least three live lines at the front and at least one payment, which the caller's
    // condition ensures.
    const QJsonArray items = receipt.value(QLatin1String("receiptItems")).toArray();
    const QJsonObject payment =
            receipt.value(QLatin1String("receiptPayments")).toArray().first().toObject();
    QJsonArray parts;
    for (int part = 0; part < 3; ++part) {
        QJsonArray own;
        qint64 due = 0;
        // Parts 0 and 1 take one line each; part 2 runs to the end, so a fourth, deleted line
        // lands there and no line is lost.
        const qsizetype last = part < 2 ? part + 1 : items.size();
        for (qsizetype i = part; i < last; ++i) {
            const QJsonObject item = items.at(i).toObject();
            own.append(item);
            // The deleted line is listed on the bill but not charged, so the three amounts add up
            // to the original payment.
            if (item.value(QLatin1String("deleted_at")).isNull())
                due += item.value(QLatin1String("total")).toInteger();
        }
        // Copying the payment keeps its type, so the sums by kind stay the same; only the uuid and
        // amount are replaced.
        QJsonObject paid = payment;
        // Numbered from the order id instead of next(), so splitting takes nothing from the shared
        // counter and later rows keep their numbers. Order 5 uses 15, 16 and 17, which no other
        // order can reach.
        paid.insert(QStringLiteral("uuid"),
                    uuid(QStringLiteral("split-payment"), orderId * 3 + part));
        paid.insert(QStringLiteral("amount"), due);
        QJsonObject bill = receipt;
        bill.insert(QStringLiteral("uuid"),
                    uuid(QStringLiteral("split-receipt"), orderId * 3 + part));
        bill.insert(QStringLiteral("name"), QStringLiteral("Гость %1").arg(part + 1));
        bill.insert(QStringLiteral("receiptItems"), own);
        bill.insert(QStringLiteral("receiptPayments"), QJsonArray{paid});
        parts.append(bill);
    }
    return parts;
}

// Makes categories, remains and warehouses, then the write-offs. It needs the points from
// makeDirectories(), one warehouse being made for each, the closed-down one included.
void Generator::makeStock()
{
    for (int c = 0; c < int(kCategories.size()); ++c) {
        m_data.categories.append(
                QJsonObject{{QStringLiteral("id"), c + 1},
                            {QStringLiteral("parent_id"), 0},
                            {QStringLiteral("uuid"), uuid(QStringLiteral("category"), c)},
                            {QStringLiteral("name"), QString::fromUtf8(kCategories[c])},
                            {QStringLiteral("sub_categories"), QJsonArray()},
                            {QStringLiteral("deleted_at"), QJsonValue::Null}});
    }
    // The second entry is the parent's id as text, converted below: 1 is Кофе and 3 is Кухня.
    const char* children[][2] = {
            {"Молочные продукты", "1"}, {"Зерно", "1"}, {"Мясо", "3"}, {"Старые заготовки", "3"}};
    // Child ids start at 10, clear of the top-level ids 1 to 4. The last child is deleted, and no
    // good in kGoods belongs to it.
    for (int c = 0; c < 4; ++c) {
        m_data.categories.append(QJsonObject{
                {QStringLiteral("id"), 10 + c},
                {QStringLiteral("parent_id"), QString::fromUtf8(children[c][1]).toInt()},
                {QStringLiteral("uuid"), uuid(QStringLiteral("category"), 10 + c)},
                {QStringLiteral("name"), QString::fromUtf8(children[c][0])},
                {QStringLiteral("sub_categories"), QJsonArray()},
                {QStringLiteral("deleted_at"),
                 c == 3 ? QJsonValue(QStringLiteral("2024-01-10 12:00:00"))
                        : QJsonValue(QJsonValue::Null)}});
    }
    for (int p = 0; p < m_size.points; ++p) {
        const QJsonObject point = m_data.points.at(p).toObject();
        // Sums the rows of this warehouse so that its total_amount agrees with them; each row's
        // value is cut to a whole number before it is added.
        qint64 stockValue = 0;
        for (int r = 0; r < m_size.remainsPerWarehouse; ++r) {
            // Each warehouse starts one good further on than the one before, and stockFrom moves
            // the whole business along the table.
            const int goodIndex = (p + r + m_size.stockFrom) % int(kGoods.size());
            const Good& g = kGoods[goodIndex];
            // Goods counted in pieces are whole; the rest is weighed or measured.
            const double quantity = (isPieces(g.unit) ? 2.0 : 2.5) + ((p * 7 + r * 3) % 20);
            // Past the first round of goods, further batches of the same goods, each bought a
            // little dearer than the one before.
            const int round = r / int(kGoods.size());
            // The first point's milk, at full price, costs 9500 in round 0 and 9690 in round 1,
            // where 12.5 litres add 121125 to the stock's value.
            const double price = unitPrice(g, round);
            stockValue += qint64(quantity * price);
            // The second batch is called "партия 2". perishes() recognises batches by this exact
            // suffix, so the wording must change in both places.
            const QString name = round == 0 ? QString::fromUtf8(g.name)
                                            : QStringLiteral("%1, партия %2")
                                                      .arg(QString::fromUtf8(g.name))
                                                      .arg(round + 1);
            // Batches of one good share its nomenclature id, and the row's own id tells them
            // apart; writeOff() looks rows up by that id. With batchesWithoutMovements set, rows
            // 12, 15, 18 and so on have had no movements, but never a row of the first round. The
            // limit of 5.0 for a low quantity is repeated in writeOff().
            m_data.remainings.append(
                    QJsonObject{{QStringLiteral("has_movements"),
                                 round == 0 || !m_size.batchesWithoutMovements || r % 3 != 0},
                                {QStringLiteral("id"), next()},
                                {QStringLiteral("quantity"), quantity},
                                {QStringLiteral("price"), price},
                                {QStringLiteral("warehouse_id"), p + 1},
                                {QStringLiteral("is_low_quantity"), quantity < 5.0},
                                {QStringLiteral("nomenclature"),
                                 QJsonObject{{QStringLiteral("id"), 200 + goodIndex},
                                             {QStringLiteral("name"), name},
                                             {QStringLiteral("category_id"), g.categoryId},
                                             {QStringLiteral("measurementUnit"),
                                              QJsonObject{{QStringLiteral("short_name"),
                                                           QString::fromUtf8(g.unit)}}}}}});
        }
        // Appended in point order, so warehouse id n stands at index n - 1, which makeWriteOffs()
        // relies on.
        m_data.warehouses.append(QJsonObject{
                {QStringLiteral("id"), p + 1},
                {QStringLiteral("uuid"), uuid(QStringLiteral("warehouse"), p)},
                {QStringLiteral("point_id"), point.value(QLatin1String("id"))},
                {QStringLiteral("is_active"), point.value(QLatin1String("is_active"))},
                {QStringLiteral("name"),
                 QStringLiteral("Основной, %1").arg(point.value(QLatin1String("name")).toString())},
                {QStringLiteral("total_amount"), stockValue},
                {QStringLiteral("deleted_at"), QJsonValue::Null},
                {QStringLiteral("point"),
                 QJsonObject{{QStringLiteral("id"), point.value(QLatin1String("id"))},
                             {QStringLiteral("uuid"), point.value(QLatin1String("uuid"))},
                             {QStringLiteral("name"), point.value(QLatin1String("name"))}}}});
    }
    // Last, because the write-offs embed the finished warehouse rows. They leave the remains just
    // made as they are, unlike FakeOwnerData::writeOff().
    makeWriteOffs();
}

// The business's price of a unit of a good in kopecks, for its batch `round` (0 the first).
double Generator::unitPrice(const Good& good, int round) const
{
    // Whole kopecks after the percentage: milk at 9500 and 108 percent is 10260.
    const qint64 first = qint64(good.price) * m_size.pricePercent / 100;
    // Two percent of the first price per batch, not compounded and cut to a whole number: 10260
    // becomes 10465 in round 1. The result is whole, returned as a double to be multiplied by
    // quantities.
    return double(first + first * round / 50);
}

// Write-offs of the business's own goods, one line each, at the price of the goods' first
// batch: each gives a reason its goods can have, and one of the business's staff made it, or a
// terminal. Those of today the clock has not reached are made all the same, and dropped.
void Generator::makeWriteOffs()
{
    for (int w = 0; w < m_size.writeOffs; ++w) {
        const int warehouse = 1 + w % std::max(1, m_size.points);
        // One write-off a day going back from today, so appending already puts the newest first.
        const QDate day = m_today.addDays(-w);
        const int goodIndex = (w + m_size.stockFrom) % int(kGoods.size());
        const Good& g = kGoods[goodIndex];
        // Rises by one after a full pass through the goods, so the same good comes back with
        // another quantity and its other reason. A sum of 27 gives good 7, the cups, in step 2, so
        // 4 pieces; a sum of 13 gives 1.0 kg of beef.
        const int step = (w + m_size.stockFrom) / int(kGoods.size());
        const double quantity = isPieces(g.unit) ? 2.0 + step % 5 : 0.5 + 0.5 * (step % 4);
        // Rounded to whole kopecks and used for both the row and its single line, so the two
        // always agree.
        const double amount = std::round(quantity * unitPrice(g, 0));
        // Each third row, starting with today's, is not processed yet and has an empty
        // processed_at. Rows 2, 6, 10 and so on have no person behind them.
        const QJsonObject row{
                {QStringLiteral("id"), w + 1},
                {QStringLiteral("warehouse_id"), warehouse},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("comment"),
                 w % 2 == 0 ? QStringLiteral("Списано по акту") : QString()},
                {QStringLiteral("is_processed"), w % 3 != 0},
                {QStringLiteral("processed_at"),
                 w % 3 != 0 ? FakeOwnerData::timeText(at(day, kWriteOffAt)) : QString()},
                {QStringLiteral("created_at"), FakeOwnerData::timeText(at(day, kWriteOffAt - 600))},
                {QStringLiteral("warehouse"), m_data.warehouses.at(warehouse - 1).toObject()},
                {QStringLiteral("warehouseWriteoffReason"),
                 QJsonObject{{QStringLiteral("name"), QString::fromUtf8(g.reasons[step % 2])}}},
                {QStringLiteral("createdBy"),
                 w % 4 == 2 ? QJsonValue(QJsonValue::Null)
                            : QJsonValue(person(w % std::max(1, m_size.users)))},
                {QStringLiteral("warehouseWriteoffItems"),
                 QJsonArray{QJsonObject{
                         {QStringLiteral("nomenclature_id"), 200 + goodIndex},
                         {QStringLiteral("quantity"), quantity},
                         {QStringLiteral("amount"), amount},
                         {QStringLiteral("nomenclature"),
                          QJsonObject{{QStringLiteral("name"), QString::fromUtf8(g.name)},
                                      {QStringLiteral("measurementUnit"),
                                       QJsonObject{{QStringLiteral("short_name"),
                                                    QString::fromUtf8(g.unit)}}}}}}}}};
        // A row is due at the latest moment it shows: when it was processed, or else when it was
        // created, ten minutes earlier. Ids come from w, so a dropped row does not renumber the
        // others.
        if (isDue(day, w % 3 != 0 ? kWriteOffAt : kWriteOffAt - 600))
            m_data.writeOffs.append(row);
    }
}

} // namespace

QString FakeOwnerData::timeText(const QDateTime& moment)
{
    // Fixed width with leading zeros, so comparing these texts compares the moments, and the text
    // starts with the ISO date. sampleLinks() depends on both. No time zone is written.
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool FakeOwnerData::perishes(const QString& goodsName)
{
    return std::any_of(kGoods.begin(), kGoods.end(), [&goodsName](const Good& good) {
        const QString name = QString::fromUtf8(good.name);
        // The comma in the suffix keeps one good's name from matching another good that merely
        // starts the same way. "Молоко 3,2%, партия 2" matches the milk; an unknown name gives
        // false.
        return good.perishes
               && (goodsName == name || goodsName.startsWith(name + QStringLiteral(", партия")));
    });
}

QJsonObject FakeOwnerData::writeOff(int warehouseId, const QList<FakeWriteOffLine>& lines,
                                    const QString& reason, const QString& comment,
                                    const QDateTime& moment)
{
    // Looked up before anything is touched, so an unknown warehouse returns an empty object and
    // leaves the data unchanged.
    qsizetype warehouseAt = -1;
    for (qsizetype i = 0; i < warehouses.size(); ++i) {
        if (warehouses.at(i).toObject().value(QLatin1String("id")).toInt() == warehouseId)
            warehouseAt = i;
    }
    if (warehouseAt < 0)
        return {};
    QJsonArray items;
    double amount = 0;
    for (const FakeWriteOffLine& line : lines) {
        for (qsizetype i = 0; i < remainings.size(); ++i) {
            QJsonObject row = remainings.at(i).toObject();
            // The row must belong to the given warehouse as well, so a line naming another
            // warehouse's goods is skipped rather than written off there.
            if (row.value(QLatin1String("id")).toInt() != line.remainingId
                || row.value(QLatin1String("warehouse_id")).toInt() != warehouseId)
                continue;
            const double left = row.value(QLatin1String("quantity")).toDouble();
            // Kept between nothing and what is left, so stock never goes negative. With 6.5 on
            // hand, two lines of 4 for the same row take 4 and then 2.5, as the second sees the
            // stock already lowered. A negative request takes 0 but still adds a line.
            const double gone = std::min(left, std::max(0.0, line.quantity));
            const double value = std::round(gone * row.value(QLatin1String("price")).toDouble());
            const QJsonObject good = row.value(QLatin1String("nomenclature")).toObject();
            items.append(QJsonObject{
                    {QStringLiteral("nomenclature_id"), good.value(QLatin1String("id"))},
                    {QStringLiteral("quantity"), gone},
                    {QStringLiteral("amount"), value},
                    {QStringLiteral("nomenclature"),
                     QJsonObject{{QStringLiteral("name"), good.value(QLatin1String("name"))},
                                 {QStringLiteral("measurementUnit"),
                                  good.value(QLatin1String("measurementUnit"))}}}});
            amount += value;
            row.insert(QStringLiteral("quantity"), left - gone);
            // Same limit as in makeStock(), worked out again because the row may just have dropped
            // below it.
            row.insert(QStringLiteral("is_low_quantity"), left - gone < 5.0);
            // The row is a copy, so the change takes effect only once it is put back.
            remainings.replace(i, row);
        }
    }
    // No line matched, so no remains were changed either; the empty result tells the caller that
    // nothing was recorded.
    if (items.isEmpty())
        return {};
    QJsonObject warehouse = warehouses.at(warehouseAt).toObject();
    // Lowered by exactly the sum of the lines. This happens before the record is built, so the
    // warehouse embedded in it shows the total after the write-off.
    warehouse.insert(QStringLiteral("total_amount"),
                     warehouse.value(QLatin1String("total_amount")).toDouble() - amount);
    warehouses.replace(warehouseAt, warehouse);
    int id = 0;
    // One above the highest id rather than the count, since rows dropped by the generator may
    // leave gaps; the first row of an empty list gets 1. The const view keeps the loop from
    // detaching the array.
    for (const QJsonValue& row : std::as_const(writeOffs))
        id = std::max(id, row.toObject().value(QLatin1String("id")).toInt());
    const QJsonObject row{{QStringLiteral("id"), id + 1},
                          {QStringLiteral("warehouse_id"), warehouseId},
                          {QStringLiteral("amount"), amount},
                          {QStringLiteral("comment"), comment},
                          {QStringLiteral("is_processed"), true},
                          {QStringLiteral("processed_at"), timeText(moment)},
                          {QStringLiteral("created_at"), timeText(moment)},
                          {QStringLiteral("warehouse"), warehouse},
                          {QStringLiteral("warehouseWriteoffReason"),
                           QJsonObject{{QStringLiteral("name"), reason}}},
                          {QStringLiteral("createdBy"),
                           owner.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(owner)},
                          {QStringLiteral("warehouseWriteoffItems"), items}};
    // In front, as the list runs from newest to oldest. The moment is not compared with the rows
    // already there, so callers should pass rising moments to keep that order.
    writeOffs.prepend(row);
    return row;
}

QList<FakeSampleLink> FakeOwnerData::sampleLinks(const QDate& today) const
{
    // Today's live orders newest first, as the service pages them.
    const QString day = today.toString(Qt::ISODate);
    QList<QJsonObject> todays;
    for (const QJsonValue& value : orders) {
        const QJsonObject order = value.toObject();
        // Compares the date as text, which matches the format of timeText(). Orders deleted today
        // are left out.
        if (order.value(QLatin1String("deleted_at")).isNull()
            && order.value(QLatin1String("created_at")).toString().startsWith(day))
            todays.append(order);
    }
    // Comparing texts is enough here because of the fixed format. The stable sort keeps orders
    // stamped with the same second, which squeezing can cause, in the order they were made.
    std::stable_sort(todays.begin(), todays.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QLatin1String("created_at")).toString()
               > b.value(QLatin1String("created_at")).toString();
    });
    // Only orders within the newest twenty are considered, so a link always leads to one visible
    // without paging further.
    constexpr int kFirstPage = 20;
    QList<FakeSampleLink> links;
    for (const QJsonObject& order : todays.mid(0, kFirstPage)) {
        const qsizetype receipts = order.value(QLatin1String("receipts")).toArray().size();
        // A plain sale has one receipt and one with a return has two, so in generated data three
        // means a bill split by the line.
        if (receipts < 3)
            continue;
        links.append(
                {QStringLiteral("kpnolva://order/") + order.value(QLatin1String("uuid")).toString(),
                 QStringLiteral("order №%1 with %2 receipts")
                         .arg(order.value(QLatin1String("number")).toString())
                         .arg(receipts)});
        if (links.size() == 3)
            break;
    }
    for (const QJsonValue& value : shifts) { // newest first
        const QJsonObject shift = value.toObject();
        if (!shift.value(QLatin1String("created_at")).toString().startsWith(day))
            continue;
        links.append(
                {QStringLiteral("kpnolva://shift/") + shift.value(QLatin1String("uuid")).toString(),
                 QStringLiteral("shift №%1 of %2")
                         .arg(shift.value(QLatin1String("number")).toInt())
                         .arg(shift.value(QLatin1String("point"))
                                      .toObject()
                                      .value(QLatin1String("name"))
                                      .toString())});
        // One shift is enough. Points were prepended in turn, so in generated data this is the
        // shift of the last point that has opened today. With no shift today, the list holds
        // orders only or is empty.
        break;
    }
    return links;
}

FakeOwnerData FakeOwnerData::generate(const Size& size, const QDateTime& now)
{
    // A fresh generator for each call, so counters start over and two calls with equal arguments
    // give equal data.
    return Generator(size, now).run();
}

FakeOwnerData FakeOwnerData::small(const QDateTime& now)
{
    // Uses the default sizes. The accounts are added afterwards because the generator never sets
    // any; without them nobody could sign in.
    FakeOwnerData data = generate(Size{}, now);
    data.accounts = {
            {QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"), QStringLiteral("secret")},
            {QStringLiteral("bistro"), QStringLiteral("chef@bistro.test"),
             QStringLiteral("other-secret")}};
    return data;
}

FakeOwnerData FakeOwnerData::demo(const QDateTime& now, FakeToday today)
{
    Size size;
    size.today = today;
    // More than two points, so the third one is closed down and five remain to trade and to share
    // the sparse days.
    size.points = 6;
    size.daysOfShifts = 35;
    // Fifteen orders a shift put three bills split by the line on the first page of today's.
    size.ordersPerShift = 15;
    // Back past a year and a month, so that every comparison period has figures.
    size.sparseDays = 400;
    size.ordersPerSparseShift = 1;
    // Bills split by the line often enough that today's newest orders show some.
    size.splitEvery = 1;
    size.firstShiftNumber = 1;
    size.clients = 60;
    size.users = 12;
    // Four full rounds of the ten goods and eight rows of a fifth, so batches go up to "партия 5".
    size.remainsPerWarehouse = 48;
    size.batchesWithoutMovements = true;
    size.writeOffs = 60;
    size.ownerName = QStringLiteral("Георгий Власов");
    FakeOwnerData data = generate(size, now);
    // A second tenant, so the demo can add a domain and switch between saved accounts.
    data.accounts = {
            {QStringLiteral("demo"), QStringLiteral("demo@example.net"), QStringLiteral("demo")},
            {QStringLiteral("bistro"), QStringLiteral("demo@example.net"), QStringLiteral("demo")}};
    return data;
}

namespace {

// bistro's guests, women and men by turns, none of them a name of demo()'s people: first names
// and surnames of their own.
QStringList bistroGuests()
{
    constexpr std::array<const char*, 6> women{
            {"Ксения", "Дарья", "Алина", "Юлия", "Вероника", "Софья"}};
    constexpr std::array<const char*, 6> men{
            {"Максим", "Егор", "Кирилл", "Роман", "Тимофей", "Глеб"}};
    constexpr std::array<const char*, 4> womenSurnames{
            {"Волкова", "Зайцева", "Соловьёва", "Киселёва"}};
    constexpr std::array<const char*, 4> menSurnames{{"Волков", "Зайцев", "Соловьёв", "Киселёв"}};
    QStringList names;
    // Twelve passes add a woman and a man each, 24 names in all. Women land at even places, which
    // matches the sex makeDirectories() derives from the guest's index.
    for (int k = 0; k < 12; ++k) {
        // Each first name with two surnames of its own.
        const int first = k % 6;
        // The second pass through the first names shifts the surname by one more: Ксения gets
        // surname 0 for k = 0 and (6 + 1) % 4 = 3 for k = 6, so no pair repeats.
        const int surname = (k + k / 6) % 4;
        names.append(QStringLiteral("%1 %2").arg(QString::fromUtf8(women[first]),
                                                 QString::fromUtf8(womenSurnames[surname])));
        names.append(QStringLiteral("%1 %2").arg(QString::fromUtf8(men[first]),
                                                 QString::fromUtf8(menSurnames[surname])));
    }
    return names;
}

} // namespace

FakeOwnerData FakeOwnerData::bistro(const QDateTime& now, FakeToday today)
{
    Size size;
    size.today = today;
    // Two points mean that none is closed down, and the two take the sparse days in turn.
    size.points = 2;
    // Busy for the same five weeks as demo(), as README says of both.
    size.daysOfShifts = 35;
    size.ordersPerShift = 9;
    size.sparseDays = 400;
    size.ordersPerSparseShift = 1;
    // As many guests as bistroGuests() returns names, so none is repeated; more would wrap around.
    size.clients = 24;
    size.users = 4;
    size.remainsPerWarehouse = 16;
    size.writeOffs = 20;
    size.pointNames = {QStringLiteral("Бистро на Васильевском"), QStringLiteral("Бистро у моста")};
    size.street = QStringLiteral("Средний проспект В. О.");
    // Past demo()'s sixty guests: no guest of one is the other's.
    size.guestsFrom = 64;
    // Orders run from 7001 on.
    size.firstOrderNumber = 7000;
    size.firstShiftNumber = 1;
    // Put in front of the kind when uuids are made, so the same numbers give other uuids than in
    // demo(). Payment types and dishes are made without it and stay common to both.
    size.uuidSeed = QStringLiteral("bistro-");
    size.staffNames = {QStringLiteral("Полина Васильева"), QStringLiteral("Артём Громов"),
                       QStringLiteral("Вера Белова"), QStringLiteral("Никита Орлов")};
    size.staffMailDomain = QStringLiteral("bistro.test");
    // Replaces the usual guest names, so guestsFrom above now moves only telephones, mails and
    // card numbers.
    size.guestNames = bistroGuests();
    size.ownerName = QStringLiteral("Тимур Зотов");
    // Its own stock: the goods in another order, at its own supplier's prices.
    size.stockFrom = 3;
    // Applied by unitPrice() to remains and write-offs alike: beef at 85000 becomes 91800, and
    // today's half kilo written off comes to 45900.
    size.pricePercent = 108;
    FakeOwnerData data = generate(size, now);
    data.accounts = {
            {QStringLiteral("bistro"), QStringLiteral("demo@example.net"), QStringLiteral("demo")}};
    return data;
}
