// The summary figures worked out from the bytes of the orders pages through OrderRecords equal,
// to the kopeck, what the handler works out from the parsed answers; and the records reader
// refuses pages of the wrong shape as the JSON reading does.
#include "analytics/summaryfigures.h"
#include "api/badanswerexception.h"
#include "api/ikpapi.h"
#include "api/orderrecordsreader.h"
#include "core/appenv.h"
#include "core/kpnolvapihandler.h"
#include "entities/orderrecords.h"
#include "generatedorders.h"
#include "models/picklists/shiftmodel.h"
#include "testenvironment.h"

#include <QHash>
#include <QJsonDocument>
#include <QTest>

namespace {

// Parses the pages with Qt's own parser and joins their items into one "orders" array, the form
// the handler's methods take. This is the reference side of the comparison, so it goes nowhere
// near OrderRecordsReader. A page Qt cannot parse gives an empty document and adds no rows here,
// which is why callers settle beforehand whether a page parses at all.
QJsonObject answerOf(const QList<QByteArray>& pages)
{
    QJsonArray rows;
    for (const QByteArray& page : pages) {
        const QJsonArray items = QJsonDocument::fromJson(page).object().value("items").toArray();
        for (const QJsonValue& item : items)
            rows.append(item.toObject());
    }
    return QJsonObject{{"orders", rows}};
}

// `apart` reads every page as a page fetched ahead is read, apart from the list, and takes it in
// afterwards.
OrderRecords recordsOf(const QList<QByteArray>& pages, bool apart = false)
{
    OrderRecords records;
    OrderRecordsReader reader(records);
    // The empty payload key means the items are looked for at the top level of the page, the same
    // place answerOf takes them from.
    for (const QByteArray& page : pages) {
        if (apart)
            reader.addRead(*reader.readPage(page, QString()));
        else
            reader.addPage(page, QString());
    }
    return records;
}

// The texts of an order are held as indexes into its records' own list of texts, so equal indexes
// mean equal orders only when both lists are equal. Callers compare texts() first.
bool sameOrder(const OrderRecords::Order& a, const OrderRecords::Order& b)
{
    return a.point == b.point && a.shift == b.shift && a.user == b.user && a.client == b.client
           && a.hasClient == b.hasClient && a.userId == b.userId && a.clientId == b.clientId
           && a.paid == b.paid && a.totalMoney == b.totalMoney && a.moment.date == b.moment.date
           && a.moment.time == b.moment.time && a.firstLine == b.firstLine
           && a.lineCount == b.lineCount;
}

bool sameLine(const OrderRecords::Line& a, const OrderRecords::Line& b)
{
    return a.menuName == b.menuName && a.itemName == b.itemName && a.receiptShift == b.receiptShift
           && a.total == b.total;
}

} // namespace

// Each test sets up a selection in the environment, then gets the figures twice: from the records
// read out of the page bytes, and from the handler working on the parsed answer. The environment
// and the handler are new for each data row, so a selection or a figure left by one row cannot
// reach the next. The pages and their parsed answer are built once and only read afterwards.
class TestSummaryFigures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sameAsFromTheAnswer_data();
    void sameAsFromTheAnswer();
    void pagesReadApartSameRecords();
    void pagesQtReadsSameFigures_data();
    void pagesQtReadsSameFigures();
    void comparisonPeriodSameAsFromTheAnswer();
    void namesakesAreTwoPeople();
    void pagesOfTheWrongShape_data();
    void pagesOfTheWrongShape();
    void pageCounts_data();
    void pageCounts();
    void rowsThatAreNotOrdersCount();
    void rowsThatAreNotObjectsFailThePage();

private:
    void choose(const QString& selection);
    SummaryFigures fromTheAnswer(const QJsonObject& answer);
    void compareBothWays(const QList<QByteArray>& pages, bool apart,
                         const SummaryFigures& expected);

    // The same generated orders in two forms: m_pages holds the bytes for the records reader,
    // m_answer what Qt's parser makes of those bytes. A change to one without the other would make
    // the comparison meaningless.
    QList<QByteArray> m_pages;
    QJsonObject m_answer;
    QJsonObject m_points;
    // The handler's figures of the generated orders by selection: the rows that read the pages
    // apart compare with the same figures as those that read them in place.
    QHash<QString, SummaryFigures> m_answerFigures;
    AppEnv* m_env = nullptr;
    KPNolvApiHandler* m_handler = nullptr;
};

void TestSummaryFigures::initTestCase()
{
    GeneratedOrders::Options varied;
    varied.variety = true;
    m_pages = GeneratedOrders::pages(GeneratedOrders::orders(600, varied));
    m_answer = answerOf(m_pages);
    m_points = GeneratedOrders::pointsAnswer(600);
}

// Qt Test runs this before each data row as well as before each test. The main period runs from
// day 3 to the last second of day 20. The comparison period runs from day 0 to noon of day 2, so
// the two do not overlap, and the second one ends in the middle of a day, where the time of an
// order matters and not just its date.
void TestSummaryFigures::init()
{
    m_env = new AppEnv;
    m_handler = new KPNolvApiHandler(m_env);
    m_env->shiftModel->update(m_points);
    m_env->periodStart = QDateTime(GeneratedOrders::kFirstDay.addDays(3), QTime(0, 0));
    m_env->periodEnd = QDateTime(GeneratedOrders::kFirstDay.addDays(20), QTime(23, 59, 59));
    m_env->previousPeriodStart = QDateTime(GeneratedOrders::kFirstDay, QTime(0, 0));
    m_env->previousPeriodEnd = QDateTime(GeneratedOrders::kFirstDay.addDays(2), QTime(12, 0));
}

void TestSummaryFigures::cleanup()
{
    // The handler was given a pointer to the environment, so it goes first and never outlives what
    // it points to.
    delete m_handler;
    delete m_env;
}

// Selections are recognised by the words in their names, and one name can match several
// conditions. "points and shifts" matches both "point" and "shifts", so it picks two points and
// three shifts and turns the period filter off. "unknown shift" has no "shifts" in it, so the
// period filter stays on and only the uuid that no list holds is selected. A new name has to be
// checked against each condition here.
void TestSummaryFigures::choose(const QString& selection)
{
    using GeneratedOrders::uuidOf;
    m_env->isUsePeriodFilter = !selection.contains("shifts") && selection != "whole day";
    if (selection.contains("point"))
        m_env->selectedPointUuids = {uuidOf("point", 3), uuidOf("point", 7)};
    if (selection.contains("shifts"))
        m_env->selectedShiftUuids = {uuidOf("shift", 3), uuidOf("shift", 13), uuidOf("shift", 8)};
    if (selection.contains("unknown shift"))
        m_env->selectedShiftUuids = {QStringLiteral("shift-none")};
    // Moves only the end, from day 20 to day 300, so the period covers 297 days from its unchanged
    // start on day 3.
    if (selection == "long period")
        m_env->periodEnd = QDateTime(GeneratedOrders::kFirstDay.addDays(300), QTime(0, 0));
}

void TestSummaryFigures::sameAsFromTheAnswer_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("apart");
    // Seven selections give fourteen rows, each read in place first and then apart. The name
    // without a suffix is what choose() receives, so both rows of a pair work under the same
    // selection.
    for (const char* selection : {"period", "whole day", "long period", "points", "shifts",
                                  "points and shifts", "unknown shift"}) {
        QTest::newRow(selection) << QString::fromLatin1(selection) << false;
        QTest::addRow("%s, pages read apart", selection) << QString::fromLatin1(selection) << true;
    }
}

void TestSummaryFigures::sameAsFromTheAnswer()
{
    QFETCH(QString, selection);
    QFETCH(bool, apart);
    choose(selection);
    // The selection alone is enough as a key because init() and choose() bring the environment to
    // the same state for both rows of a pair. The second row finds the figures of the first; run
    // on its own, it works them out itself.
    if (!m_answerFigures.contains(selection))
        m_answerFigures.insert(selection, fromTheAnswer(m_answer));
    const SummaryFigures expected = m_answerFigures.value(selection);
    compareBothWays(m_pages, apart, expected);
    // Two empty lists would compare equal and prove nothing, so the reference has to hold some
    // revenue. Only the unknown shift may leave it empty.
    QVERIFY(!expected.revenueByWaiters.isEmpty() || selection == "unknown shift");
}

// What the handler works out from the parsed answer under the current selection, as figures.
SummaryFigures TestSummaryFigures::fromTheAnswer(const QJsonObject& answer)
{
    // The handler's methods leave their results in m_env, from where they are copied below. The
    // caller must have made its selection before this, and a test calls this at most once on its
    // new environment, so no earlier results are mixed in.
    m_handler->updateRevenueByStaff(answer);
    m_handler->updateRevenueByHours(answer);
    m_handler->updateTopDishesFromOrders(answer);
    m_handler->initializeOrdersAmountRangeIfNeeded(
            m_handler->getOrdersPageInfo(answer).value("orders").toArray());
    SummaryFigures figures;
    figures.revenueByWaiters = m_env->revenueByWaiters;
    figures.revenueByClients = m_env->revenueByClients;
    figures.revenueByHours = m_env->revenueByHours;
    figures.topDishes = m_env->topDishes;
    figures.smallestAmount = m_env->ordersAmountMin;
    figures.largestAmount = m_env->ordersAmountMax;
    return figures;
}

void TestSummaryFigures::compareBothWays(const QList<QByteArray>& pages, bool apart,
                                         const SummaryFigures& expected)
{
    // Top dishes are worked out from the orders only when the period filter is off. For "period"
    // the flag is false: the figures must then report that the dishes were not counted, and the
    // dishes in `expected` are left out of the comparison. For "whole day" or "shifts" it is true
    // and the dishes must match too.
    const bool dishesFromOrders = !m_env->isUsePeriodFilter;
    const SummaryFigures figures = SummaryFigures::of(
            recordsOf(pages, apart),
            m_handler->summarySelection(m_env->periodStart, m_env->periodEnd, dishesFromOrders));

    // A failed QCOMPARE returns from this helper only. The calling test goes on to its next
    // statement, already marked as failed.
    QCOMPARE(figures.revenueByWaiters, expected.revenueByWaiters);
    QCOMPARE(figures.revenueByClients, expected.revenueByClients);
    QCOMPARE(figures.revenueByHours, expected.revenueByHours);
    QCOMPARE(figures.countedTopDishes, dishesFromOrders);
    if (dishesFromOrders)
        QCOMPARE(figures.topDishes, expected.topDishes);
    QCOMPARE(figures.smallestAmount, expected.smallestAmount);
    QCOMPARE(figures.largestAmount, expected.largestAmount);
}

// Pages that simdjson alone would refuse or read apart from Qt's parser: each is the first
// generated page with one change, and both ways give the same figures from it.
void TestSummaryFigures::pagesQtReadsSameFigures_data()
{
    QTest::addColumn<QByteArray>("page");
    const QByteArray first = m_pages.first();
    // Works on a copy and replaces every occurrence, so a change to "amount" reaches all the
    // payments on the page, while one to the opening of "items" reaches only the start of the
    // list. The patterns rely on the generator writing no spaces around colons; a pattern that
    // matches nothing leaves the page as it was, which the test itself checks for.
    const auto changed = [&first](const char* from, const char* to) {
        QByteArray page = first;
        return page.replace(from, to);
    };
    const char* huge = "123456789012345678901234567890";
    QTest::newRow("huge number in a member not read")
            << changed("\"items\":[{", "\"items\":[{\"extra\":123456789012345678901234567890,");
    QTest::newRow("huge number in the page's meta")
            << changed("\"_meta\":{", "\"_meta\":{\"totalCount\":123456789012345678901234567890,");
    // The "was" member takes over the original value and keeps the page valid JSON: "total":500
    // becomes "total":<30 digits>,"was":500. The rows below use the same trick.
    QTest::newRow("huge line totals")
            << changed("\"total\":", (QByteArray("\"total\":") + huge + ",\"was\":").constData());
    // 2^64 is one more than the largest unsigned 64-bit integer, and 2^63 in the next row is one
    // more than the largest signed one, so each lies just past a limit where a parser may change
    // from integers to doubles.
    QTest::newRow("2^64 amounts") << changed("\"amount\":",
                                             "\"amount\":18446744073709551616,\"was\":");
    QTest::newRow("2^63 amounts") << changed("\"amount\":",
                                             "\"amount\":9223372036854775808,\"was\":");
    // 1e300 fits a double but no 64-bit integer, so both ways have to agree on how it becomes an
    // amount. 1e400, two rows below, is too large even for a double.
    QTest::newRow("1e300 amounts") << changed("\"amount\":", "\"amount\":1e300,\"was\":");
    QTest::newRow("-1e300 totals") << changed("\"total\":", "\"total\":-1e300,\"was\":");
    QTest::newRow("1e400 amounts") << changed("\"amount\":", "\"amount\":1e400,\"was\":");
    // The page's own value comes second, after the inserted 777777. A reader that took the first
    // of two members while Qt took the last would give other figures.
    QTest::newRow("repeated totals") << changed("\"total\":", "\"total\":777777,\"total\":");
    QTest::newRow("repeated amounts") << changed("\"amount\":", "\"amount\":55555,\"amount\":");
    // This row and the next hold the same two values in opposite order. Which of them is taken
    // decides whether the first order is left out, so a reader that simply looked for any deletion
    // date would treat both rows alike.
    QTest::newRow("deleted, then not")
            << changed("\"items\":[{",
                       "\"items\":[{\"deleted_at\":\"2024-03-05 10:00:00\",\"deleted_at\":null,");
    QTest::newRow("not deleted, then deleted")
            << changed("\"items\":[{",
                       "\"items\":[{\"deleted_at\":null,\"deleted_at\":\"2024-03-05 10:00:00\",");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + first;
    // The space after the escape keeps the next character of the name from completing the pair.
    QTest::newRow("lone high surrogate in names")
            << changed("\"firstname\":\"", "\"firstname\":\"\\ud83d ");
    QTest::newRow("lone low surrogate in names")
            << changed("\"lastname\":\"", "\"lastname\":\"\\udc00");
    // Neither byte can occur anywhere in valid UTF-8.
    QTest::newRow("invalid UTF-8 in dish names")
            << changed("\"menu_name\":\"", "\"menu_name\":\"\xFF\xC0");
}

void TestSummaryFigures::pagesQtReadsSameFigures()
{
    QFETCH(QByteArray, page);
    // This selection turns the period filter off, so compareBothWays also compares the top dishes.
    // The rows that change dish names and line totals need that.
    choose("whole day");
    // Fails when a replacement found nothing to replace, as it would after a change in the
    // generator's output. Without it the row would pass by comparing the unchanged page.
    QVERIFY(page != m_pages.first());
    // What to expect is decided by Qt's parser at run time and not written into the rows: if it
    // refuses the page, the reader must throw in both modes, otherwise both must give the same
    // figures.
    QJsonParseError error;
    QJsonDocument::fromJson(page, &error);
    if (error.error != QJsonParseError::NoError) {
        // Neither way reads what Qt's parser refuses.
        QVERIFY_THROWS_EXCEPTION(BadAnswerException, recordsOf({page}));
        QVERIFY_THROWS_EXCEPTION(BadAnswerException, recordsOf({page}, true));
        return;
    }
    // Deleted rows are counted in rowCount() too, so the page must come to its full number of rows
    // even where the change marks an order as deleted.
    QCOMPARE(recordsOf({page}).rowCount(), qsizetype(GeneratedOrders::kPerPage));
    const SummaryFigures expected = fromTheAnswer(answerOf({page}));
    compareBothWays({page}, false, expected);
    compareBothWays({page}, true, expected);
}

// Pages read apart, taken in between pages read in place, make the same records: their texts
// become the list's own, so each index names the same text as when read in place.
void TestSummaryFigures::pagesReadApartSameRecords()
{
    const OrderRecords inPlace = recordsOf(m_pages);
    OrderRecords mixed;
    OrderRecordsReader reader(mixed);
    qsizetype rows = 0;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        // Pages 1, 4, 7 and so on are read in place and the others apart. Page 0 is taken in from
        // apart while the list of texts is still empty; later ones meet texts already added in
        // either way.
        if (i % 3 == 1)
            rows += reader.addPage(m_pages.at(i), QString());
        else
            rows += reader.addRead(*reader.readPage(m_pages.at(i), QString()));
    }
    QCOMPARE(rows, inPlace.rowCount());
    // With only a few texts, wrong indexes could still happen to agree, so the data must bring
    // more than a hundred.
    QVERIFY(inPlace.texts().size() > 100);
    // The order of the texts counts as well as their content. The comparisons of orders and lines
    // below compare indexes and would mean nothing if the lists differed.
    QCOMPARE(mixed.texts(), inPlace.texts());
    QCOMPARE(mixed.rowCount(), inPlace.rowCount());
    QCOMPARE(mixed.orders().size(), inPlace.orders().size());
    QCOMPARE(mixed.lines().size(), inPlace.lines().size());
    for (size_t i = 0; i < inPlace.orders().size(); ++i)
        QVERIFY2(sameOrder(mixed.orders()[i], inPlace.orders()[i]), qPrintable(QString::number(i)));
    for (size_t i = 0; i < inPlace.lines().size(); ++i)
        QVERIFY2(sameLine(mixed.lines()[i], inPlace.lines()[i]), qPrintable(QString::number(i)));
}

void TestSummaryFigures::comparisonPeriodSameAsFromTheAnswer()
{
    // This selection has the period filter off, and still the figures must report no counted
    // dishes at the end: the selection for the comparison period does not ask for them, unlike the
    // one in compareBothWays.
    choose("points and shifts");
    const SummaryFigures figures =
            SummaryFigures::of(recordsOf(m_pages), m_handler->previousSummarySelection());
    m_handler->updatePreviousRevenueByStaff(m_answer);
    m_handler->updatePreviousRevenueByHours(m_answer);
    QVERIFY(!m_env->previousRevenueByWaiters.isEmpty());
    QCOMPARE(figures.revenueByWaiters, m_env->previousRevenueByWaiters);
    QCOMPARE(figures.revenueByClients, m_env->previousRevenueByClients);
    QCOMPARE(figures.revenueByHours, m_env->previousRevenueByHours);
    QVERIFY(!figures.countedTopDishes);
}

// Two guests and two staff members called alike are two people each, told apart by their ids;
// people the answer gives no id are told apart by their names. Both readings agree.
void TestSummaryFigures::namesakesAreTwoPeople()
{
    // The first arg() call fills %1 to %4 in one pass, and the second puts the amount into both
    // places marked %5, so the dish total and the payment of an order are always equal.
    // `createdBy` is a whole member with its trailing comma, or an empty text that leaves the
    // member out.
    const auto order = [](const char* uuid, const char* createdBy, const char* staff,
                          const char* client, int amount) {
        return QStringLiteral(R"({"uuid": "%1", "point_uuid": "p1", "shift_uuid": "s1",
            "created_at": "2024-05-01 10:00:00", %2 "createdBy": {"userGeneral": %3},
            "client": %4, "receipts": [{"type": "sale", "is_paid": true,
            "receiptItems": [{"menu": {"name": "Чай"}, "total": %5}],
            "receiptPayments": [{"paymentType": {"type": "cash"}, "amount": %5}]}]})")
                .arg(QLatin1String(uuid), QLatin1String(createdBy), QString::fromUtf8(staff),
                     QString::fromUtf8(client))
                .arg(amount);
    };
    // The object is left open so that an id and a phone number can be added. The texts built from
    // it below close the brace.
    const char* maria = R"({"firstname": "Мария", "lastname": "Кузнецова")";
    const QString maria1 =
            QString::fromUtf8(maria) + ", \"id\": 11, \"phone_number\": \"+79211316760\"}";
    const QString maria2 =
            QString::fromUtf8(maria) + ", \"id\": 12, \"phone_number\": \"+79211063352\"}";
    const QString staff = QString::fromUtf8(maria) + "}";
    const char* ivan = R"({"firstname": "Иван", "lastname": "Петров"})";
    const char* anna = R"({"firstname": "Анна", "lastname": "Ли"})";
    // Orders o1 and o3 share staff id 7 and guest id 11, giving 1000 + 200 = 1200. Order o2 has
    // the same names but ids 8 and 12, so its 300 stays apart. Orders o4 and o5 have no ids and
    // are joined by name: 50 + 70 = 120.
    const QStringList orders{
            order("o1", R"("created_by": 7,)", staff.toUtf8(), maria1.toUtf8(), 1000),
            order("o2", R"("created_by": 8,)", staff.toUtf8(), maria2.toUtf8(), 300),
            order("o3", R"("created_by": 7,)", staff.toUtf8(), maria1.toUtf8(), 200),
            order("o4", "", ivan, anna, 50), order("o5", "", ivan, anna, 70)};
    const QByteArray page = QStringLiteral(R"({"items": [%1], "_meta": {"pageCount": 1}})")
                                    .arg(orders.join(QLatin1Char(',')))
                                    .toUtf8();
    const SummaryFigures figures = SummaryFigures::of(
            recordsOf({page}),
            m_handler->summarySelection(m_env->periodStart, m_env->periodEnd, false));
    // Puts each entry into one line of key, name and revenue, so a failure shows readable text.
    // Where the key is made from the name, the name appears twice, as in "name:Анна Ли Анна
    // Ли=120".
    const auto people = [](const QJsonArray& entries) {
        QStringList texts;
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            texts.append(QStringLiteral("%1 %2=%3")
                                 .arg(entry.value("key").toString(), entry.value("name").toString(),
                                      QString::number(entry.value("revenue").toInteger())));
        }
        return texts;
    };
    // The order of the entries is checked along with the sums: 1200, 300, 120.
    QCOMPARE(people(figures.revenueByWaiters),
             (QStringList{QStringLiteral("id:7 Мария Кузнецова=1200"),
                          QStringLiteral("id:8 Мария Кузнецова=300"),
                          QStringLiteral("name:Иван Петров Иван Петров=120")}));
    QCOMPARE(people(figures.revenueByClients),
             (QStringList{QStringLiteral("id:11 Мария Кузнецова=1200"),
                          QStringLiteral("id:12 Мария Кузнецова=300"),
                          QStringLiteral("name:Анна Ли Анна Ли=120")}));
    // Compares whole entries, so members that people() leaves out must agree between the two ways
    // as well.
    const SummaryFigures fromAnswer = fromTheAnswer(answerOf({page}));
    QCOMPARE(fromAnswer.revenueByWaiters, figures.revenueByWaiters);
    QCOMPARE(fromAnswer.revenueByClients, figures.revenueByClients);
}

void TestSummaryFigures::pagesOfTheWrongShape_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("payloadKey");
    QTest::addColumn<int>("kind");
    // Kinds travel through the data table as plain ints, and the tests cast the caught kind the
    // same way. NotJson is for bytes that do not parse, WrongShape for valid JSON whose parts are
    // not of the expected type.
    const int notJson = int(BadAnswerException::Kind::NotJson);
    const int wrongShape = int(BadAnswerException::Kind::WrongShape);
    QTest::newRow("not json") << QByteArray("{\"items\": [") << QString() << notJson;
    QTest::newRow("html") << QByteArray("<html></html>") << QString() << notJson;
    QTest::newRow("array") << QByteArray("[]") << QString() << wrongShape;
    QTest::newRow("bare value") << QByteArray("12") << QString() << wrongShape;
    QTest::newRow("items an object") << QByteArray("{\"items\": {}}") << QString() << wrongShape;
    QTest::newRow("items a text") << QByteArray("{\"items\": \"x\"}") << QString() << wrongShape;
    // The only row with a payload key: the member exists but holds a list where an object with the
    // items is expected.
    QTest::newRow("payload a list")
            << QByteArray("{\"data\": [1]}") << QStringLiteral("data") << wrongShape;
}

void TestSummaryFigures::pagesOfTheWrongShape()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, payloadKey);
    QFETCH(int, kind);
    OrderRecords records;
    OrderRecordsReader reader(records);
    try {
        reader.addPage(page, payloadKey);
        QFAIL("the page was taken");
    } catch (const BadAnswerException& e) {
        QCOMPARE(int(e.kind()), kind);
    }
    // A page read apart fails the same way, before anything of it reaches the records.
    try {
        reader.readPage(page, payloadKey);
        QFAIL("the page was read");
    } catch (const BadAnswerException& e) {
        QCOMPARE(int(e.kind()), kind);
    }
    // Both attempts used the same reader, so this shows that neither of them left part of a page
    // behind.
    QCOMPARE(records.orders().size(), size_t(0));
    QCOMPARE(records.rowCount(), qsizetype(0));
}

void TestSummaryFigures::pageCounts_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind");
    // Stands for "no exception expected". Rows that expect one give the count as 0, the value the
    // test's variable keeps when pageCount() throws.
    const int none = -1;
    const int wrongShape = int(BadAnswerException::Kind::WrongShape);
    QTest::newRow("count") << QByteArray("{\"_meta\": {\"pageCount\": 7}}") << 7 << none;
    QTest::newRow("as a double") << QByteArray("{\"_meta\": {\"pageCount\": 3.0}}") << 3 << none;
    // A missing "_meta" or a missing count is not an error and reads as 0, while a count that is
    // present but is no whole, non-negative number is refused by the rows further down.
    QTest::newRow("no meta") << QByteArray("{\"items\": []}") << 0 << none;
    QTest::newRow("no count") << QByteArray("{\"_meta\": {}}") << 0 << none;
    // The summary of a large business's year reads past the thousand pages of other lists.
    OrderRecords records;
    // The cap is taken from the reader's budget, so the two rows around it follow a change of the
    // limit. The cap itself is still accepted and one more is refused: with a cap of 10000, 10000
    // would be read and 10001 would throw TooManyPages.
    const int cap = OrderRecordsReader(records).budget().pages;
    QVERIFY(cap >= 10000);
    QTest::newRow("past other lists' cap")
            << QByteArray("{\"_meta\": {\"pageCount\": 1001}}") << 1001 << none;
    QTest::newRow("at the cap") << "{\"_meta\": {\"pageCount\": " + QByteArray::number(cap) + "}}"
                                << cap << none;
    QTest::newRow("past the cap") << "{\"_meta\": {\"pageCount\": " + QByteArray::number(cap + 1)
                                             + "}}"
                                  << 0 << int(BadAnswerException::Kind::TooManyPages);
    QTest::newRow("fraction") << QByteArray("{\"_meta\": {\"pageCount\": 2.5}}") << 0 << wrongShape;
    QTest::newRow("negative") << QByteArray("{\"_meta\": {\"pageCount\": -1}}") << 0 << wrongShape;
    QTest::newRow("text") << QByteArray("{\"_meta\": {\"pageCount\": \"3\"}}") << 0 << wrongShape;
    QTest::newRow("meta a list") << QByteArray("{\"_meta\": [3]}") << 0 << wrongShape;
}

void TestSummaryFigures::pageCounts()
{
    QFETCH(QByteArray, page);
    QFETCH(int, count);
    QFETCH(int, kind);
    OrderRecords records;
    OrderRecordsReader reader(records);
    int read = 0;
    try {
        read = reader.pageCount(page, QString());
        // Reached only when nothing was thrown, so it fails the rows that expected an exception.
        QCOMPARE(kind, -1);
    } catch (const BadAnswerException& e) {
        QCOMPARE(int(e.kind()), kind);
    }
    QCOMPARE(read, count);
}

void TestSummaryFigures::rowsThatAreNotOrdersCount()
{
    OrderRecords records;
    OrderRecordsReader reader(records);
    const QByteArray page("{\"items\": [{\"deleted_at\": \"2024-01-01\"}, {}]}");
    // The returned count includes the deleted row: two rows, of which one becomes an order.
    QCOMPARE(reader.addPage(page, QString()), qsizetype(2));
    QCOMPARE(records.rowCount(), qsizetype(2));
    // The empty object is an order with nothing in it; the deleted one is left out.
    QCOMPARE(records.orders().size(), size_t(1));
    // Taking the same page in again, this time read apart, adds to the records and does not
    // replace them: 2 + 2 rows and 1 + 1 orders.
    QCOMPARE(reader.addRead(*reader.readPage(page, QString())), qsizetype(2));
    QCOMPARE(records.rowCount(), qsizetype(4));
    QCOMPARE(records.orders().size(), size_t(2));
    // Clearing the reader also empties the records it was built on.
    reader.clear();
    QCOMPARE(records.rowCount(), qsizetype(0));
    QCOMPARE(records.orders().size(), size_t(0));
}

// A row that is not an object is a bad answer, as in every list; the rows before it on the
// page are not taken in either.
void TestSummaryFigures::rowsThatAreNotObjectsFailThePage()
{
    // Each page starts with a valid empty order, so a reader that stored rows as it went would
    // leave that one behind when it reached the bad row.
    for (const char* row : {"1", "\"x\"", "null", "true", "[]"}) {
        const QByteArray page = QByteArray("{\"items\": [{}, ") + row + "]}";
        OrderRecords records;
        OrderRecordsReader reader(records);
        // Both modes use one reader, so the second attempt also runs after a failure of the first.
        for (const bool apart : {false, true}) {
            try {
                if (apart)
                    reader.readPage(page, QString());
                else
                    reader.addPage(page, QString());
                QFAIL(row);
            } catch (const BadAnswerException& e) {
                QCOMPARE(e.kind(), BadAnswerException::Kind::WrongShape);
            }
        }
        QCOMPARE(records.rowCount(), qsizetype(0));
        QCOMPARE(records.orders().size(), size_t(0));
    }
}

// A main of its own, in place of Qt Test's macro, lets the environment be prepared before the
// application object exists.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestSummaryFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_summaryfigures.moc"
