import QtQuick
import QtTest
import kp4App
import kp4Lib

TestCase {
    name: "Utils"

    function test_money_data() {
        return [
            { tag: "zero", value: 0, expected: "0,00" },
            { tag: "five kopecks", value: 5, expected: "0,05" },
            { tag: "ten kopecks", value: 10, expected: "0,10" },
            { tag: "one rouble", value: 100, expected: "1,00" },
            { tag: "minus five kopecks", value: -5, expected: "-0,05" },
            { tag: "negative grouped", value: -123405, expected: "-1 234,05" },
            { tag: "thousand", value: 100000, expected: "1 000,00" },
            { tag: "million", value: 100000000, expected: "1 000 000,00" },
            { tag: "2^31 kopecks", value: 2147483648, expected: "21 474 836,48" },
            { tag: "2^31 + 1 negative", value: -2147483649, expected: "-21 474 836,49" },
            { tag: "2^53 - 1", value: 9007199254740991, expected: "90 071 992 547 409,91" },
            { tag: "fraction of a kopeck rounds", value: 1234.6, expected: "12,35" },
            { tag: "text of a number", value: "250075", expected: "2 500,75" },
            { tag: "undefined", value: undefined, expected: "0,00" },
            { tag: "not a number", value: "abc", expected: "0,00" },
            { tag: "infinite sum", value: 1.7e308 + 1.7e308, expected: "Сервер прислал ответ неожиданного вида" },
            { tag: "negative infinite sum", value: -Infinity, expected: "Сервер прислал ответ неожиданного вида" },
            { tag: "NaN sum", value: NaN, expected: "Сервер прислал ответ неожиданного вида" }
        ]
    }

    function test_money(data) {
        compare(Utils.formatMoney(data.value), data.expected)
    }

    function test_asList_data() {
        const array = [{ name: "a" }, { name: "b" }]
        return [
            { tag: "array", value: array, expected: array, same: true },
            { tag: "empty array", value: [], expected: [], same: true },
            { tag: "list-like object", value: { length: 2, 0: "x", 1: "y" }, expected: ["x", "y"], same: false },
            { tag: "native list", value: AppCore.aiChat.pendingAttachments, expected: [], same: false },
            { tag: "undefined", value: undefined, expected: [], same: false },
            { tag: "null", value: null, expected: [], same: false },
            { tag: "object", value: { name: "a" }, expected: [], same: false },
            { tag: "text", value: "abc", expected: [], same: false },
            { tag: "number", value: 3, expected: [], same: false }
        ]
    }

    function test_asList(data) {
        const list = Utils.asList(data.value)
        verify(Array.isArray(list))
        compare(list, data.expected)
        compare(list === data.value, data.same)
    }

    // A money text's groups, and its currency where it is written with one, are joined by
    // plain spaces (U+0020), never no-break ones.
    function test_moneySpaces_data() {
        return [
            { tag: "groups", text: Utils.formatMoney(123456789), expected: "1 234 567,89" },
            { tag: "with its currency", text: Utils.formatMoneyWith(-123405, "₽"), expected: "-1 234,05 ₽" },
            { tag: "with a word", text: Utils.formatMoneyWith(5000, "бонусов"), expected: "50,00 бонусов" }
        ]
    }

    function test_moneySpaces(data) {
        compare(data.text, data.expected)
        verify(data.text.indexOf("\u00A0") < 0)
        compare(data.text.split(" ").length, data.expected.split("\u0020").length)
    }

    function test_phone_data() {
        return [
            { tag: "eleven with 8", value: "89161234567", expected: "+7 (916) 123-45-67" },
            { tag: "eleven with 7", value: "79161234567", expected: "+7 (916) 123-45-67" },
            { tag: "ten digits", value: "4951234567", expected: "+7 (495) 123-45-67" },
            { tag: "ten starting with 8", value: "8001234567", expected: "+7 (800) 123-45-67" },
            { tag: "typed with signs", value: "+7 (916) 123-45-67", expected: "+7 (916) 123-45-67" },
            { tag: "number value", value: 89161234567, expected: "+7 (916) 123-45-67" },
            { tag: "twelve digits", value: "891612345678", expected: "891612345678" },
            { tag: "nine digits", value: "916123456", expected: "916123456" },
            { tag: "eleven with other first", value: "+1 916 123-45-67", expected: "+1 916 123-45-67" },
            { tag: "empty", value: "", expected: "" },
            { tag: "null", value: null, expected: "" },
            { tag: "undefined", value: undefined, expected: "" }
        ]
    }

    function test_phone(data) {
        compare(Utils.formatPhoneNumber(data.value), data.expected)
    }

    // The suite runs once per time zone; what follows must hold in each of them.
    function test_runsInAZoneAwayFromUtc() {
        const offset = new Date(2024, 0, 15).getTimezoneOffset()
        verify(offset === -180 || offset === 300, "offset " + offset)
    }

    function test_isoDate_data() {
        return [
            { tag: "late evening", value: new Date(2024, 0, 31, 23, 30), expected: "2024-01-31T00:00:00.000" },
            { tag: "just after midnight", value: new Date(2024, 1, 1, 0, 15), expected: "2024-02-01T00:00:00.000" },
            { tag: "new year's eve", value: new Date(2023, 11, 31, 23, 59, 59, 999), expected: "2023-12-31T00:00:00.000" },
            { tag: "summer evening", value: new Date(2024, 6, 9, 23, 30), expected: "2024-07-09T00:00:00.000" },
            { tag: "owner api text", value: "2024-03-05 23:10:00", expected: "2024-03-05T00:00:00.000" },
            { tag: "a day whose midnight Santiago skips", value: PeriodDays.day(2024, 9, 8), expected: "2024-09-08T00:00:00.000" },
            { tag: "owner api text in a skipped hour", value: "2024-09-08 00:30:00", expected: "2024-09-08T00:00:00.000" },
            { tag: "owner api text in a skipped 02:00 hour", value: "2024-03-10 02:30:00", expected: "2024-03-10T00:00:00.000" },
            { tag: "owner api text in a repeated hour", value: "2024-04-06 23:30:00", expected: "2024-04-06T00:00:00.000" },
            { tag: "invalid", value: "not a date", expected: "" }
        ]
    }

    function test_isoDate(data) {
        compare(Utils.formatDateToIso(data.value), data.expected)
    }

    function test_formatDate_data() {
        return [
            { tag: "date", value: new Date(2024, 0, 5, 9, 7), expected: "5 янв. 09:07" },
            { tag: "owner api text", value: "2024-03-15 18:45:00", expected: "15 мар. 18:45" },
            { tag: "milliseconds", value: new Date(2024, 11, 31, 23, 59).getTime(), expected: "31 дек. 23:59" },
            { tag: "empty", value: "", expected: "" },
            { tag: "invalid", value: "soon", expected: "" }
        ]
    }

    function test_formatDate(data) {
        compare(Utils.formatDate(data.value), data.expected)
    }

    function test_formatTime_data() {
        return [
            { tag: "morning", value: new Date(2024, 0, 5, 9, 7), expected: "09:07" },
            { tag: "owner api text", value: "2024-03-15 18:45:00", expected: "18:45" },
            { tag: "midnight", value: new Date(2024, 11, 31, 0, 0), expected: "00:00" },
            { tag: "empty", value: "", expected: "" },
            { tag: "invalid", value: new Date(NaN), expected: "" }
        ]
    }

    function test_formatTime(data) {
        compare(Utils.formatTime(data.value), data.expected)
    }

    function test_formatQuantity_data() {
        return [
            { tag: "whole", value: 2, expected: "2" },
            { tag: "half", value: 0.5, expected: "0.5" },
            { tag: "quarter", value: 0.25, expected: "0.25" },
            { tag: "sum of tenths", value: 0.1 + 0.2, expected: "0.3" },
            { tag: "thousandths kept", value: 1.125, expected: "1.125" },
            { tag: "beyond thousandths", value: 2.00049, expected: "2" },
            { tag: "rounded up", value: 0.9996, expected: "1" },
            { tag: "negative", value: -1.5, expected: "-1.5" },
            { tag: "tiny negative", value: -0.0001, expected: "0" },
            { tag: "text", value: "3", expected: "3" },
            { tag: "not a number", value: "много", expected: "" },
            { tag: "missing", value: undefined, expected: "" }
        ]
    }

    function test_formatQuantity(data) {
        compare(Utils.formatQuantity(data.value), data.expected)
    }

    function test_periodLabel_data() {
        return [
            { tag: "same day, other times", start: new Date(2024, 4, 9, 0, 0), end: new Date(2024, 4, 9, 23, 59, 59, 999), format: "d MMMM", expected: "9 мая" },
            { tag: "two days", start: new Date(2024, 4, 1), end: new Date(2024, 4, 9, 23, 59), format: "d MMMM", expected: "1 мая – 9 мая" },
            { tag: "across a year", start: new Date(2023, 11, 31), end: new Date(2024, 0, 1), format: "dd.MM.yy", expected: "31.12.23 – 01.01.24" },
            { tag: "no end", start: new Date(2024, 2, 8, 12), end: undefined, format: "d MMMM", expected: "8 марта" },
            { tag: "no start", start: null, end: new Date(2024, 2, 8), format: "d MMMM", expected: "" },
            { tag: "late evening is still that day", start: new Date(2024, 0, 31, 23, 30), end: new Date(2024, 0, 31, 0, 5), format: "d MMMM", expected: "31 января" },
            { tag: "a day whose midnight is skipped", start: PeriodDays.day(2024, 9, 8), end: PeriodDays.moment(2024, 9, 8, 23, 59, 59, 999), format: "d MMMM", expected: "8 сентября" },
            { tag: "over a skipped midnight", start: PeriodDays.day(2024, 9, 7), end: PeriodDays.day(2024, 9, 8), format: "dd.MM.yy", expected: "07.09.24 – 08.09.24" }
        ]
    }

    function test_periodLabel(data) {
        compare(Utils.formatPeriodLabel(data.start, data.end, data.format), data.expected)
    }

    function test_dateAtMidnight_data() {
        return [
            { tag: "first of a month, back one", offset: -1, from: new Date(2024, 2, 1, 15), expected: new Date(2024, 1, 29) },
            { tag: "new year, back one", offset: -1, from: new Date(2024, 0, 1, 0, 0, 1), expected: new Date(2023, 11, 31) },
            { tag: "forward over a month end", offset: 3, from: new Date(2024, 3, 29, 23, 59), expected: new Date(2024, 4, 2) },
            { tag: "over the spring clock change", offset: 1, from: new Date(2024, 2, 10, 12), expected: new Date(2024, 2, 11) },
            { tag: "over the autumn clock change", offset: -7, from: new Date(2024, 10, 6, 8), expected: new Date(2024, 9, 30) }
        ]
    }

    function test_dateAtMidnight(data) {
        const result = Utils.dateAtMidnight(data.offset, data.from)
        compare(result.getTime(), data.expected.getTime())
        compare(result.getHours(), 0)
        compare(result.getMinutes(), 0)
        compare(result.getMilliseconds(), 0)
    }

    // Days whose midnight a clock change skips (Santiago, Havana) or repeats, and days with a
    // change at 02:00 (New York): the result is the day's first instant, whatever its hour.
    function test_dateAtMidnightOverClockChanges_data() {
        return [
            { tag: "yesterday, onto a skipped midnight", offset: -1, from: PeriodDays.moment(2024, 9, 9, 12, 0, 0, 0), expected: "2024-09-08" },
            { tag: "today, on a skipped midnight's day", offset: 0, from: PeriodDays.moment(2024, 9, 8, 18, 0, 0, 0), expected: "2024-09-08" },
            { tag: "a week back over a skipped midnight", offset: -7, from: PeriodDays.moment(2024, 9, 8, 1, 0, 0, 0), expected: "2024-09-01" },
            { tag: "tomorrow, onto a skipped midnight", offset: 1, from: PeriodDays.moment(2024, 9, 7, 23, 59, 59, 999), expected: "2024-09-08" },
            { tag: "over a repeated hour", offset: -1, from: PeriodDays.moment(2024, 4, 7, 0, 30, 0, 0), expected: "2024-04-06" },
            { tag: "Havana's skipped midnight", offset: -1, from: PeriodDays.moment(2024, 3, 11, 8, 0, 0, 0), expected: "2024-03-10" },
            { tag: "a change at 02:00", offset: 0, from: PeriodDays.moment(2024, 3, 10, 23, 0, 0, 0), expected: "2024-03-10" }
        ]
    }

    function test_dateAtMidnightOverClockChanges(data) {
        const result = Utils.dateAtMidnight(data.offset, data.from)
        compare(Utils.formatDateToIso(result), data.expected + "T00:00:00.000")
        verify(!PeriodDays.sameDay(result, new Date(result.getTime() - 1)), "not the day's first instant: " + result)
    }

    function test_dateAtMidnightToday() {
        const now = new Date()
        const today = Utils.dateAtMidnight(0)
        compare(today.getFullYear(), now.getFullYear())
        compare(today.getMonth(), now.getMonth())
        compare(today.getDate(), now.getDate())
        compare(today.getHours() + today.getMinutes() + today.getSeconds() + today.getMilliseconds(), 0)
        const yesterday = Utils.dateAtMidnight(-1)
        const back = new Date(today.getTime())
        back.setDate(back.getDate() - 1)
        compare(yesterday.getTime(), back.getTime())
    }

    function test_smallFunctions() {
        compare(Utils.capitalize(""), "")
        compare(Utils.capitalize("сегодня"), "Сегодня")
        compare(Utils.capitalize("aBC"), "ABC")
        compare(Utils.getMonthName(0), "Январь")
        compare(Utils.getMonthName(4), "Май")
        compare(Utils.getMonthName(11), "Декабрь")
        compare(Utils.getMonthName(12), undefined)
        compare(Utils.getMonthName(-1), undefined)
        compare(Utils.discountСalculation(1000, 15), 150)
        compare(Utils.discountСalculation(999, 10), 99)
        compare(Utils.fractionalCount, 2)
    }

    function test_initials_data() {
        return [
            { tag: "one word", name: "анна", expected: "АН" },
            { tag: "two words", name: "Иван Петров", expected: "ИП" },
            { tag: "three words", name: "мария анна петрова", expected: "МА" },
            { tag: "extra spaces", name: "  Иван   Петров ", expected: "ИП" },
            { tag: "one letter", name: "я", expected: "Я" },
            { tag: "empty", name: "", expected: "" }
        ]
    }

    function test_initials(data) {
        compare(Utils.signByUsername(data.name), data.expected)
    }

    function test_colorByUsername() {
        // "a" is 97 (remainder 1), "b" 98 (2), "c" 99 (0).
        compare(Utils.colorByUsername("c"), "#009CF3")
        compare(Utils.colorByUsername("a"), "#F36E0E")
        compare(Utils.colorByUsername("b"), "#64CC64")
        compare(Utils.colorByUsername("ab"), Utils.colorByUsername("ba"))
    }
}
