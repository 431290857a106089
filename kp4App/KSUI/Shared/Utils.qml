pragma Singleton
import QtQuick
import kp4Lib

// Formatting helpers of the interface. Stateless: every function depends on its arguments,
// the clock (dateAtMidnight) and the locale only. Days come from the native day arithmetic.
QtObject {
    id: _utils

    property int fractionalCount: 2

    readonly property var _monthNames: ["Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"]

    // The entries of a list as a script array: a script array as it is, a list that the
    // native side handed over (which Array.isArray does not count as one) copied, anything
    // else empty. The kit reads lists from outside only through this.
    function asList(value) {
        if (Array.isArray(value))
            return value
        if (value === null || typeof value !== "object" || typeof value.length !== "number")
            return []
        return Array.from(value)
    }

    function _isBlank(value) {
        return value === undefined || value === null || value === ""
    }

    // A date from a Date, milliseconds or a text. The owner API writes local date-times as
    // "yyyy-MM-dd hh:mm:ss", which the script engine does not read reliably, so that pattern
    // is taken apart here.
    function _toDate(value) {
        if (value instanceof Date)
            return new Date(value.getTime())
        if (typeof value === "string") {
            const m = value.match(/^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$/)
            if (m)
                return PeriodDays.moment(Number(m[1]), Number(m[2]), Number(m[3]), Number(m[4] || 0), Number(m[5] || 0), Number(m[6] || 0), Number((m[7] || "0").padEnd(3, "0")))
        }
        return new Date(value)
    }

    function _isValidDate(date) {
        return !isNaN(date.getTime())
    }

    function _pad(value, length) {
        return String(value).padStart(length, "0")
    }

    // Amounts are integer kopecks; the arithmetic stays exact up to 2^53, far beyond 2^31.
    // Digits in groups of three from the right, joined by plain spaces (U+0020).
    function _groupThousands(digits) {
        let result = ""
        for (let end = digits.length; end > 0; end -= 3) {
            const group = digits.slice(Math.max(0, end - 3), end)
            result = result === "" ? group : group + " " + result
        }
        return result
    }

    // An amount with its currency label after it in one text, a plain space between them.
    function formatMoneyWith(money, currency) {
        return formatMoney(money) + " " + currency
    }

    // A number that is not finite is a sum the server's amounts took out of range: it reads as
    // the bad answer it came from, never as an amount. A blank or a text that is no number
    // still reads as 0.
    function formatMoney(money) {
        if (typeof money === "number" && !isFinite(money))
            return qsTr("Сервер прислал ответ неожиданного вида")
        let amount = Number(money)
        if (!isFinite(amount))
            amount = 0
        // Math.round loses exactness near 2^53 here, so whole amounts are left alone.
        if (!Number.isInteger(amount))
            amount = Math.round(amount)
        const negative = amount < 0
        const absolute = Math.abs(amount)
        const digits = Math.max(0, fractionalCount)
        const base = Math.pow(10, digits)
        const fraction = absolute % base
        const whole = _groupThousands(String((absolute - fraction) / base))
        const sign = negative ? "-" : ""
        if (digits === 0)
            return sign + whole
        return sign + whole + "," + _pad(fraction, digits)
    }

    function formatPhoneNumber(phone) {
        if (_isBlank(phone))
            return ""
        const digits = String(phone).replace(/\D/g, "")
        const russian = digits.length === 10 || (digits.length === 11 && (digits[0] === "7" || digits[0] === "8"))
        if (!russian)
            return phone
        const d = digits.slice(-10)
        return "+7 (" + d.slice(0, 3) + ") " + d.slice(3, 6) + "-" + d.slice(6, 8) + "-" + d.slice(8, 10)
    }

    function formatDate(dateIn) {
        if (_isBlank(dateIn))
            return ""
        const date = _toDate(dateIn)
        if (!_isValidDate(date))
            return ""
        // Everything the user reads is Russian, whatever locale the system runs in.
        return date.toLocaleString(Qt.locale("ru_RU"), "d MMM hh:mm")
    }

    // The time of day as "hh:mm"; an empty text for an absent or invalid date-time.
    function formatTime(dateIn) {
        if (_isBlank(dateIn))
            return ""
        const date = _toDate(dateIn)
        if (!_isValidDate(date))
            return ""
        return _pad(date.getHours(), 2) + ":" + _pad(date.getMinutes(), 2)
    }

    // A quantity as plain number text, rounded to thousandths so that sums of fractions
    // (0.1 + 0.2) read as the quantity they stand for.
    function formatQuantity(quantity) {
        const value = Number(quantity)
        if (!isFinite(value))
            return ""
        return String(Number(value.toFixed(3)))
    }

    function formatDateToIso(dateIn) {
        if (_isBlank(dateIn))
            return ""
        const date = _toDate(dateIn)
        if (!_isValidDate(date))
            return ""
        return _pad(date.getFullYear(), 4) + "-" + _pad(date.getMonth() + 1, 2) + "-" + _pad(date.getDate(), 2) + "T00:00:00.000"
    }

    function formatPeriodLabel(start, end, format) {
        if (_isBlank(start))
            return ""
        const from = _toDate(start)
        const to = _isBlank(end) ? from : _toDate(end)
        if (!_isValidDate(from) || !_isValidDate(to))
            return ""
        const russian = Qt.locale("ru_RU")
        const fromText = from.toLocaleString(russian, format)
        if (PeriodDays.sameDay(from, to))
            return fromText
        return qsTr("%1 – %2").arg(fromText).arg(to.toLocaleString(russian, format))
    }

    // The start of today's (or fromDate's) local day moved by whole calendar days: 00:00, or the
    // first instant after a clock change that skips that midnight. Months and years roll over.
    function dateAtMidnight(daysOffset, fromDate) {
        return PeriodDays.shiftedDay(fromDate instanceof Date ? fromDate : new Date(), Number(daysOffset) || 0)
    }

    function capitalize(string) {
        const text = _isBlank(string) ? "" : String(string)
        return text.charAt(0).toUpperCase() + text.slice(1)
    }

    function getMonthName(index) {
        return Number.isInteger(index) && index >= 0 && index < 12 ? _monthNames[index] : undefined
    }

    function colorByUsername(username) {
        const text = String(username)
        let sum = 0
        for (let i = 0; i < text.length; ++i)
            sum += text.charCodeAt(i)
        return ["#009CF3", "#F36E0E", "#64CC64"][sum % 3]
    }

    function signByUsername(username) {
        const words = (_isBlank(username) ? "" : String(username)).split(" ").filter(word => word.length > 0)
        if (words.length === 0)
            return ""
        if (words.length === 1)
            return words[0].slice(0, 2).toUpperCase()
        return (words[0].charAt(0) + words[1].charAt(0)).toUpperCase()
    }

    function discountСalculation(total, discount) {
        return Math.floor(total / 100 * discount)
    }
}
