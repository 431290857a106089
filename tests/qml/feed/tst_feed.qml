import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The notifications feed and its card, in more than one time zone.
TestCase {
    id: _case

    name: "NotificationsFeed"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _page

        NotificationsServicePage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _card

        TransactionDelegate {
            width: 359
            currency: "₽"
            date: new Date(2026, 2, 8, 9, 5)
        }
    }

    function findAll(item, test, found) {
        const list = found || []
        if (test(item))
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, list)
        return list
    }

    function byName(item, name) {
        return findAll(item, child => child.objectName === name)[0]
    }

    function sectionHeaders(view) {
        return findAll(view.contentItem, item => item.hasOwnProperty("section") && item.visible)
    }

    function cleanupTestCase() {
        AppCore.logout()
    }

    function test_sectionTitle_data() {
        return [
            { tag: "today", day: "2026-03-08", now: new Date(2026, 2, 8, 0, 30), title: "Сегодня, 08 марта" },
            { tag: "today late", day: "2026-03-08", now: new Date(2026, 2, 8, 23, 59), title: "Сегодня, 08 марта" },
            { tag: "yesterday", day: "2026-03-07", now: new Date(2026, 2, 8, 0, 30), title: "07 марта" },
            { tag: "new year's eve", day: "2025-12-31", now: new Date(2026, 0, 1, 0, 0), title: "31 декабря" },
            { tag: "first of january", day: "2026-01-01", now: new Date(2026, 0, 1, 23, 0), title: "Сегодня, 01 января" },
            { tag: "a day whose midnight is skipped", day: "2024-09-08", now: PeriodDays.day(2024, 9, 8), title: "Сегодня, 08 сентября" },
            { tag: "the day before a skipped midnight", day: "2024-09-07", now: PeriodDays.moment(2024, 9, 8, 0, 30, 0, 0), title: "07 сентября" },
            { tag: "a day with a repeated hour", day: "2024-04-06", now: PeriodDays.moment(2024, 4, 6, 23, 30, 0, 0), title: "Сегодня, 06 апреля" },
            { tag: "a change at 02:00", day: "2024-03-10", now: PeriodDays.moment(2024, 3, 10, 3, 0, 0, 0), title: "Сегодня, 10 марта" },
            { tag: "no day", day: "", now: new Date(2026, 0, 1), title: "" },
            { tag: "not a day", day: "вчера", now: new Date(2026, 0, 1), title: "" }
        ]
    }

    function test_sectionTitle(data) {
        const page = createTemporaryObject(_page, _case)
        compare(page.sectionTitle(data.day, data.now), data.title)
    }

    function test_amountByType_data() {
        return [
            { tag: "replenishment", type: "replenishment", text: "+1 500,00", color: Theme.colorGreen, tile: Theme.colorGreen },
            { tag: "expense", type: "expense", text: "-1 500,00", color: Theme.colorRed, tile: Theme.colorRed },
            { tag: "shift open", type: "shiftOpen", text: "1 500,00", color: Theme.colorTextPrimary, tile: Theme.colorGreen },
            { tag: "shift closed", type: "shiftClosed", text: "1 500,00", color: Theme.colorTextPrimary, tile: Theme.colorRed },
            { tag: "unknown", type: "refund", text: "1 500,00", color: Theme.colorTextPrimary, tile: Theme.colorBackgroundAdditive }
        ]
    }

    function test_amountByType(data) {
        const card = createTemporaryObject(_card, _case, { type: data.type, value: 150000, name: "Доход" })
        const amount = byName(card, "transactionAmount")
        compare(amount.text, data.text)
        compare(amount.color, data.color)
        compare(byName(card, "typeTile").color, data.tile)
        compare(amount.x + amount.width, card.width - 8)
        compare(byName(card, "transactionTime").text, "09:05")
    }

    function test_cardHeight() {
        const plain = createTemporaryObject(_card, _case, { type: "expense", value: 100 })
        compare(plain.height, 64)
        verify(!byName(plain, "transactionComment").visible)
        const longText = "Закупка молока и сливок для кофейни на всю неделю, с доставкой до задней двери и проверкой сроков годности каждой упаковки у поставщика"
        const commented = createTemporaryObject(_card, _case, { type: "expense", value: 100, comment: longText })
        const label = byName(commented, "transactionComment")
        verify(label.visible)
        compare(label.lineCount, 2)
        verify(label.truncated)
        verify(label.height <= 68)
        compare(commented.height, 84 + label.height)
    }

    function test_feedFromTheJournal() {
        let signed = null
        AppCore.auth("cafe", "owner@cafe.test", "secret", error => signed = error === undefined ? "ok" : error)
        tryVerify(() => signed !== null, Waits.hang)
        compare(signed, "ok")
        let read = null
        AppCore.getTransactionsInfo(error => read = error)
        tryVerify(() => read !== null, Waits.hang)
        compare(read, false)
        verify(AppCore.env.transactionModel.rowCount() > 0)

        const page = createTemporaryObject(_page, _case)
        const view = byName(page, "transactionsView")
        tryVerify(() => sectionHeaders(view).length > 0, Waits.hang)
        // One header per day; the journal of the current shifts is today's.
        const titles = sectionHeaders(view).map(header => header.children[0].text)
        compare(new Set(titles).size, titles.length)
        const today = new Date()
        compare(titles[0], "Сегодня, " + today.toLocaleDateString(Qt.locale("ru_RU"), "dd MMMM"))
        // The header's badge always reads 8.
        const header = findAll(page, item => item.hasOwnProperty("pageName"))[0]
        compare(header.notificationsCount, 8)
        const badge = findAll(header, item => item.hasOwnProperty("bubbleColor"))[0]
        verify(badge.visible)
        compare(badge.text, "8")
        // The chips under the header, the list well below them.
        compare(byName(page, "chipsView").y, DpiSettings.scaling(108))
        compare(view.y, DpiSettings.scaling(354))
        compare(view.height, page.height - DpiSettings.scaling(354))

        AppCore.logout()
        compare(view.count, 0)
        compare(sectionHeaders(view).length, 0)
        verify(FakeOwnerApi.waitForIdle())
    }

    function test_chipsMoveOnlyTheHighlight() {
        const page = createTemporaryObject(_page, _case)
        waitForRendering(page)
        const chips = findAll(page, item => item.hasOwnProperty("statusName")).sort((a, b) => a.x - b.x)
        compare(chips.map(chip => chip.statusName), ["Все", "Транзакции", "Смены", "Бронирования"])
        tryVerify(() => chips[0].isCurrentItem, Waits.hang)
        const rows = AppCore.env.transactionModel.rowCount()
        // The last chip runs past the edge until the row is dragged: tap its visible start.
        mouseClick(chips[3], 10, chips[3].height / 2)
        tryVerify(() => chips[3].isCurrentItem, Waits.hang)
        verify(!chips[0].isCurrentItem)
        compare(byName(page, "transactionsView").count, rows)
    }
}
