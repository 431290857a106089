.pragma library

// Rules that every screen showing an order applies the same way: the order cards of the
// orders list and of the client page, and the order page.

// The value colour an order-page row arrives with: the primary text colour of either theme
// follows the theme shown now (a fixed white would vanish on the light page); any other
// colour stands as sent.
function rowValueColor(sent, primary) {
    const text = String(sent).toUpperCase()
    return text === "" || text === "#FFFFFF" || text === "#404040" ? primary : sent
}

function _number(value) {
    const n = Number(value)
    return isFinite(n) ? n : 0
}

function _hasText(value) {
    return typeof value === "string" && value !== ""
}

// The guest can be looked up: by an id above 0 or by a uuid.
function hasClientReference(clientId, clientUuid) {
    return _number(clientId) > 0 || _hasText(clientUuid)
}

// The guest's line is a link: links are allowed there, the guest has a name to tap and can
// be looked up.
function isClientLink(isEnabled, clientName, clientId, clientUuid) {
    return isEnabled === true && _hasText(clientName) && hasClientReference(clientId, clientUuid)
}

// The discount's share of the amount before the discount, cut (not rounded) to its first five
// characters, with "%": 33.33%, 10%, 7.000%. Empty when there is no discount, or when the
// amount before it is not above 0 (a total of minus the discount or less), where a share
// would read NaN or Infinity. Shares too small for plain number text read 0.000%.
function discountShareText(discount, totalMoney) {
    const d = _number(discount)
    return _shareText(d, _number(totalMoney) + d)
}

// The same for one goods line, whose amount before the discount is price × quantity: empty
// for a price or quantity of 0.
function lineDiscountShareText(discount, cost, count) {
    return _shareText(_number(discount), _number(cost) * _number(count))
}

function _shareText(discount, base) {
    if (discount <= 0 || base <= 0)
        return ""
    const share = discount / base * 100
    return (share < 0.000001 ? "0.000" : String(share).slice(0, 5)) + "%"
}

// The order's payment state: the first flag that holds, in the order below, or "not paid".
// `color` names the Theme token to draw the text in.
const _statuses = [
    { flag: "isCanceled", text: "Отменён", color: "colorIconSecondary" },
    { flag: "isReturned", text: "Возвращен", color: "colorRed" },
    { flag: "isPartlyReturned", text: "Частично возвращен", color: "colorOrange" },
    { flag: "isPaid", text: "Оплачен", color: "colorGreen" },
    { flag: "isPartlyPaid", text: "Частично оплачен", color: "colorOrange" }
]
const _notPaid = { flag: "", text: "Не оплачен", color: "colorTextSecondary" }

function paymentStatus(flags) {
    for (const status of _statuses) {
        if (flags && flags[status.flag] === true)
            return status
    }
    return _notPaid
}
