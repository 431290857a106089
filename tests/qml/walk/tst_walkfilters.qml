import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The order filters screen opened from the orders tab: each of its sections used as a person
// does (a chip, a pick list with its own page, the calendar), "Выбрать", and the orders tab
// showing exactly the fake's orders that pass.
WalkCase {
    id: _case

    name: "WalkFilters"

    function openFilters(mainPage) {
        openTab(mainPage, "Заказы")
        tryCompare(named(mainPage, "ordersList"), "count", liveOrders(0).length, Waits.hang)
        tap(named(mainPage, "allFiltersButton"), "the filters button")
        return waitForTop(item => item.hasOwnProperty("refreshFilterState"), "the filters screen did not open")
    }

    function innerStack(page) {
        return named(page, "filtersStack")
    }

    // Drags the sections until `item` stands whole in their view.
    function bringIntoView(page, item) {
        const view = named(page, "sectionsView")
        for (let drags = 0; drags < 40; ++drags) {
            const top = item.mapToItem(view, 0, 0).y
            if (top >= 0 && top + item.height <= view.height)
                return
            const step = Math.min(view.height * 0.4, Math.abs(top - view.height / 3))
            mouseDrag(view, view.width / 2, view.height / 2, 0, top > 0 ? -step : step)
            tryVerify(() => !view.moving, Waits.hang, "the sections do not stop")
        }
        fail("cannot bring the section into view")
    }

    function tapSection(page, objectName) {
        const item = named(named(page, "sections"), objectName)
        verify(item, "no " + objectName)
        bringIntoView(page, item)
        tap(item, objectName)
    }

    function tapChip(page, sectionName, text) {
        const section = named(named(page, "sections"), sectionName)
        let chip = null
        tryVerify(() => (chip = textItem(section, text)) !== null, Waits.hang, "no chip " + text)
        bringIntoView(page, chip)
        tap(chip, text)
    }

    function subPage(page, test) {
        const inner = innerStack(page)
        tryVerify(() => inner.depth === 2 && !inner.busy && test(inner.currentItem), Waits.hang, "the section's page did not open")
        return inner.currentItem
    }

    function applyOn(item) {
        tap(named(named(item, "footer"), "applyButton"), "Выбрать")
    }

    // The texts the row shows, joined.
    function rowText(row) {
        const texts = []
        parts.findItem(row, item => {
            if (typeof item.text === "string" && typeof item.font === "object" && shows(item))
                texts.push(item.text)
            return false
        })
        return texts.join(" ")
    }

    // The first row of the section's pick list ticked and kept: the fake's entity it shows.
    function pickFirst(page, opener, entities, matches) {
        tapSection(page, opener)
        const sub = subPage(page, item => named(item, "pickList") !== null)
        const list = named(sub, "pickList")
        tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, Waits.hang, "the pick list is empty")
        const row = list.itemAtIndex(0)
        const text = rowText(row)
        const entity = entities.find(e => matches(e, text))
        verify(entity, "no entity of the fake shows as " + text)
        tap(row, text)
        applyOn(sub)
        tryVerify(() => innerStack(page).depth === 1 && !innerStack(page).busy, Waits.hang, "the pick list stayed")
        return entity
    }

    function fullName(e, text) {
        return text.indexOf(e.firstname) >= 0 && text.indexOf(e.lastname) >= 0
    }

    // Two days of this month before today, tapped on the calendar's page.
    function pickDays(page) {
        tapChip(page, "periodFlow", "Задать свой")
        const sub = subPage(page, item => item.hasOwnProperty("hasSelectedRange"))
        const today = dayStart(0)
        const to = today.getDate() > 1 ? 1 : 0
        const from = Math.min(today.getDate() - 1, to + 2)
        for (const back of [from, to]) {
            const d = dayStart(back)
            const day = parts.findItem(sub, item => item.objectName === "day-" + d.getFullYear() + "-" + (d.getMonth() + 1) + "-" + d.getDate() && shows(item))
            tap(day, "day " + back)
        }
        tryCompare(sub, "hasSelectedRange", true, Waits.hang)
        applyOn(sub)
        tryVerify(() => innerStack(page).depth === 1 && !innerStack(page).busy, Waits.hang, "the calendar stayed")
        return [from, to]
    }

    function test_sections_data() {
        return [
            { tag: "order type", use: page => tapChip(page, "orderTypeSection", "Самовывоз"),
              keeps: () => o => o.source_type === "pickup" },
            { tag: "payment status", use: page => tapChip(page, "paymentStatusSection", "Не оплачен"),
              keeps: () => o => o.status === "new" },
            { tag: "payment method", use: page => tapChip(page, "paymentMethodSection", "Бонусы"),
              keeps: () => o => o.receipts.some(r => r.deleted_at === null && r.receiptPayments.some(p => p.deleted_at === null && p.paymentType.type === "bonus")) },
            { tag: "point", use: page => pickFirst(page, "pointsRow", Array.from(FakeOwnerApi.dataOf("points")), (e, text) => text.indexOf(e.name) >= 0),
              keeps: point => o => o.point_uuid === point.uuid },
            { tag: "waiter", use: page => pickFirst(page, "usersRow", Array.from(FakeOwnerApi.dataOf("users")), fullName),
              keeps: user => o => o.created_by === user.id },
            { tag: "guest", use: page => pickFirst(page, "clientsRow", Array.from(FakeOwnerApi.dataOf("clients")), fullName),
              keeps: client => o => o.client_uuid === client.uuid },
            { tag: "calendar", use: page => pickDays(page), days: true }
        ]
    }

    function test_sections(data) {
        const mainPage = signInByTyping()
        const page = openFilters(mainPage)
        const picked = data.use(page)
        applyOn(named(page, "mainFilterPage"))
        tryVerify(() => !stack.busy && stack.currentItem === mainPage, Waits.hang, "the filters screen stayed")
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        const expected = newestFirst(data.days ? liveOrdersOfDays(picked[0], picked[1]) : liveOrders(0).filter(data.keeps(picked)))
        const list = named(mainPage, "ordersList")
        // Days come from the service a page at a time; the rest is narrowed in the list.
        if (data.days)
            tryCompare(named(mainPage, "ordersCount"), "text", String(expected.length), Waits.hang)
        else
            tryCompare(list, "count", expected.length, Waits.hang)
        if (expected.length > 0)
            tryVerify(() => textItem(list, "№" + expected[0].number) !== null, Waits.hang, "the newest kept order does not show")
        // One chip for what was chosen, on the filters button.
        tryCompare(named(mainPage, "filtersCount"), "points", 1, Waits.hang)
    }
}
