/*
 * Turns a flat order record into typed fields and those fields into the object the pages read. The
 * two key sets differ, for example total_money coming in and totalMoney going out, so the result
 * of toJson cannot be fed back to fromJson without losing fields. Neither method emits a signal,
 * so whoever refills an order has to announce the change itself.
 */
#include "entities/order.h"

#include "entities/jsonread.h"

Order::Order(QObject* parent)
    : QObject(parent)
{}

Order::~Order() = default;

void Order::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    const auto value = [&json](const char* key) {
        return json.value(QLatin1String(key));
    };
    uuid = toText(value("uuid"));
    // Identifiers and numbers use toInt, which gives 0 outside the int range, because a clipped
    // identifier could name another record.
    id = toInt(value("id"));
    pointId = toInt(value("point_id"));
    pointUuid = toText(value("point_uuid"));
    pointName = toText(value("point_name"));
    number = toInt(value("number"));
    clientId = toInt(value("client_id"));
    clientUuid = toText(value("client_uuid"));
    // Sums stop at the end of the int range instead: a total_money of 3000000000 becomes
    // 2147483647, where toInt would give 0. A fraction such as 12.5 still reads as 0.
    discount = toIntFigure(value("discount"));
    totalMoney = toIntFigure(value("total_money"));
    clientGetBonus = toIntFigure(value("client_get_bonus"));
    costPrice = toIntFigure(value("cost_price"));
    isCanceled = toBool(value("is_canceled"));
    isReturned = toBool(value("is_returned"));
    isPartlyReturned = toBool(value("is_partly_returned"));
    isPaid = toBool(value("is_paid"));
    isPartlyPaid = toBool(value("is_partly_paid"));
    createdBy = toInt(value("created_by"));
    tableName = toText(value("table_name"));
    hallName = toText(value("hall_name"));
    status = toText(value("status"));
    statusColor = toText(value("status_color"));
    userName = toText(value("user_name"));
    clientName = toText(value("client_name"));
    clientPhoneNumber = toText(value("client_phone_number"));
    commentText = toText(value("comment_text"));
    receipts = toArray(value("receipts"));
    paymentIcons = toArray(value("payment_icons"));
    // A text that is no date leaves a null date, which dateText later turns into empty text.
    openDate = toDateTime(value("open_date"));
    closeDate = toDateTime(value("close_date"));
    shiftUuid = toText(value("shift_uuid"));
    sourceType = toText(value("source_type"));
    source = toText(value("source"));
    totalCashAmount = toIntFigure(value("total_cash_amount"));
    totalCashlessAmount = toIntFigure(value("total_cashless_amount"));
    margin = toIntFigure(value("margin"));
    // The key is spelled "bonuse" here and in toJson, and both spellings have to stay as the other
    // side has them.
    totalBonusExpense = toIntFigure(value("total_bonuse_expense"));
    receiptItems = toArray(value("receipt_items"));
    // The payment flags are derived, not read, so they must follow the three totals above. A cash
    // total of 500 with a cashless total of 0 sets only the cash flag, and a negative total sets
    // none.
    isContainsCashPayment = totalCashAmount > 0;
    isContainsCashlessPayment = totalCashlessAmount > 0;
    isContainsBonusPayment = totalBonusExpense > 0;
}

// createdBy and the three isContains flags are not passed on. A key renamed here breaks the page
// that reads it, even though the code still compiles.
QJsonObject Order::toJson() const
{
    // Qt's text date form of local time; a null date becomes the empty text.
    const auto dateText = [](const QDateTime& dateTime) {
        // Converting to local time first matters because Qt appends a GMT offset to the text of a
        // time held with its own offset. The result looks like "Fri Mar 1 18:05:00 2024".
        return dateTime.isNull() ? QString() : dateTime.toLocalTime().toString(Qt::TextDate);
    };
    return QJsonObject{
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("id"), id},
            {QStringLiteral("pointId"), pointId},
            {QStringLiteral("point_uuid"), pointUuid},
            {QStringLiteral("point_name"), pointName},
            {QStringLiteral("number"), number},
            {QStringLiteral("clientId"), clientId},
            {QStringLiteral("clientUuid"), clientUuid},
            {QStringLiteral("discount"), discount},
            {QStringLiteral("totalMoney"), totalMoney},
            {QStringLiteral("clientGetBonus"), clientGetBonus},
            {QStringLiteral("costPrice"), costPrice},
            {QStringLiteral("isCanceled"), isCanceled},
            {QStringLiteral("isReturned"), isReturned},
            {QStringLiteral("isPartlyReturned"), isPartlyReturned},
            {QStringLiteral("isPaid"), isPaid},
            {QStringLiteral("isPartlyPaid"), isPartlyPaid},
            {QStringLiteral("tableName"), tableName},
            {QStringLiteral("hallName"), hallName},
            {QStringLiteral("status"), status},
            {QStringLiteral("statusColor"), statusColor},
            {QStringLiteral("userName"), userName},
            {QStringLiteral("clientName"), clientName},
            {QStringLiteral("client_number"), clientPhoneNumber},
            {QStringLiteral("comment"), commentText},
            {QStringLiteral("receipts"), receipts},
            {QStringLiteral("paymentIcons"), paymentIcons},
            {QStringLiteral("openDate"), dateText(openDate)},
            {QStringLiteral("closeDate"), dateText(closeDate)},
            {QStringLiteral("shift_uuid"), shiftUuid},
            {QStringLiteral("source_type"), sourceType},
            {QStringLiteral("source"), source},
            {QStringLiteral("totalCashAmount"), totalCashAmount},
            {QStringLiteral("totalCashlessAmount"), totalCashlessAmount},
            {QStringLiteral("margin"), margin},
            {QStringLiteral("totalBonuseExpense"), totalBonusExpense},
            {QStringLiteral("receiptItems"), receiptItems},
    };
}
