import QtQuick
import QtTest
import kp4Test
import kp4App
import kp4Lib

// The home page over the one AppEnv: what its filter buttons, tiles and rows show for each
// selection, and what its taps ask of the window.
TestCase {
    id: _case

    name: "NowPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    readonly property var envKeys: ["selectEntity", "selectedPointsName", "isUsePeriodFilter", "selectedShiftName", "selectedPeriodName", "showPreviousPeriodAmounts", "comparisonPeriodName", "previousPeriodStart", "previousPeriodEnd", "isLoadingSummary", "isLoadingRevenueByStaff", "isLoadingTopDishes", "isLoadingFigures", "isLoadingComparison", "summaryOrdersFailed", "summaryPointsFailed", "summaryTopDishesFailed", "comparisonFailed"]
    readonly property var figureKeys: ["revenue", "lastRevenue", "avgReceipt", "lastAvgReceipt", "profit", "lastProfit", "foodCost", "lastFoodCost", "receipts", "lastReceipts", "openOrders", "awaitingProfit", "tableBusy", "tableAll", "guests", "lastGuests", "replenishmentPointsSum", "lastReplenishmentPointsSum", "expensePointsSum", "lastExpensePointsSum", "discountSum", "lastDiscountSum"]
    property var savedEnv: ({})

    Component {
        id: _page

        NowPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function init() {
        const saved = {}
        for (const key of envKeys)
            saved[key] = AppCore.env[key]
        savedEnv = saved
    }

    function cleanup() {
        for (const key of envKeys)
            AppCore.env[key] = savedEnv[key]
        for (const key of figureKeys) {
            AppCore.env.business[key] = 0
            AppCore.env.point[key] = 0
        }
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function makePage() {
        const page = createTemporaryObject(_page, _case)
        waitForRendering(page)
        return page
    }

    function row(page, index) {
        return findChild(page, "figureRow" + index)
    }

    function valueOf(item) {
        return findChild(item, "value").text
    }

    function buttonValue(button) {
        return button.children[0].children[1].text
    }

    function iconOf(button) {
        return button.children[1]
    }

    function chipsOf(selector) {
        const found = []
        for (let i = 0; i < selector.children.length; ++i) {
            if (selector.children[i].hasOwnProperty("isSelected"))
                found.push(selector.children[i])
        }
        return found
    }

    function test_beforeTheFirstRefresh() {
        const page = makePage()
        const points = findChild(page, "pointsButton")
        const period = findChild(page, "periodButton")
        verify(points.isDefaultValueSelected)
        compare(buttonValue(points), "Все")
        verify(period.isDefaultValueSelected)
        compare(buttonValue(period), "Сегодня")
        const selector = findChild(page, "comparisonSelector")
        verify(selector.visible)
        compare(selector.height, 34)
        compare(chipsOf(selector).filter(chip => chip.isSelected).length, 0)
        for (const name of ["revenueTile", "avgReceiptTile", "profitTile", "foodCostTile"])
            compare(valueOf(findChild(page, name)), "0,00")
        const texts = []
        for (let i = 0; i < 8; ++i) {
            compare(row(page, i).height, 44)
            compare(row(page, i).isComparisonVisible, false)
            texts.push(row(page, i).text)
        }
        compare(texts, ["Заказов", "Открыто заказов", "Ожидается продаж", "Занято столов", "Посетителей", "Начислено бонусов", "Оплачено бонусами", "Сумма скидок"])
        compare(valueOf(row(page, 3)), "0 из 0")
        compare(valueOf(row(page, 2)), "0,00")
    }

    function test_layout() {
        const page = makePage()
        const points = findChild(page, "pointsButton")
        const period = findChild(page, "periodButton")
        const selector = findChild(page, "comparisonSelector")
        const view = findChild(page, "figureView")
        compare(points.mapToItem(page, 0, 0).x, 8)
        compare(points.height, 34)
        compare(period.x + period.width, 375 - 16)
        compare(points.width, period.width)
        compare(selector.mapToItem(page, 0, 0).y, 36 + 12)
        compare(selector.width, 375 - 16)
        compare(view.mapToItem(page, 0, 0).y, 36 + 12 + 34 + 12)
        compare(view.y + view.height, 812 - 6)
        const tile = findChild(page, "revenueTile")
        compare(tile.width, (359 - 5) / 2)
        compare(findChild(page, "foodCostTile").x, tile.width + 5)
        compare(row(page, 0).width, 359)
    }

    function test_figuresFollowTheSelection_data() {
        return [
            { tag: "whole business", entity: "business", revenue: "1 234,56", guests: "12" },
            { tag: "chosen points", entity: "point", revenue: "0,05", guests: "3" }
        ]
    }

    function test_figuresFollowTheSelection(data) {
        AppCore.env.business.revenue = 123456
        AppCore.env.business.guests = 12
        AppCore.env.point.revenue = 5
        AppCore.env.point.guests = 3
        AppCore.env.selectEntity = data.entity
        const page = makePage()
        compare(page.isBusinessSelect, data.entity === "business")
        compare(valueOf(findChild(page, "revenueTile")), data.revenue)
        compare(valueOf(row(page, 4)), data.guests)
    }

    function test_readyTexts() {
        AppCore.env.business.tableBusy = 5
        AppCore.env.business.tableAll = 12
        AppCore.env.business.openOrders = 7
        AppCore.env.business.foodCost = 3250
        AppCore.env.business.discountSum = 6000000000
        const page = makePage()
        compare(valueOf(row(page, 3)), "5 из 12")
        compare(valueOf(row(page, 1)), "7")
        compare(valueOf(row(page, 7)), "60 000 000,00")
        compare(valueOf(findChild(page, "foodCostTile")), "32,50")
        compare(findChild(page, "foodCostTile").currency, "%")
    }

    function test_pointsButton_data() {
        return [
            { tag: "whole business hides a stale name", entity: "business", name: "Кафе на Ленина", shown: "Все", isDefault: true },
            { tag: "one point", entity: "point", name: "Кафе на Ленина", shown: "Кафе на Ленина", isDefault: false },
            { tag: "several points", entity: "point", name: "Точек: 3", shown: "Точек: 3", isDefault: false }
        ]
    }

    function test_pointsButton(data) {
        AppCore.env.selectEntity = data.entity
        AppCore.env.selectedPointsName = data.name
        const page = makePage()
        const button = findChild(page, "pointsButton")
        const select = spyOn(page, "selectPointsClicked")
        const reset = spyOn(page, "selectAllBusinessClicked")
        compare(buttonValue(button), data.shown)
        compare(button.isDefaultValueSelected, data.isDefault)
        mouseClick(iconOf(button))
        compare(reset.count, data.isDefault ? 0 : 1)
        compare(select.count, data.isDefault ? 1 : 0)
        mouseClick(button, 20, button.height / 2)
        compare(select.count, data.isDefault ? 2 : 1)
        compare(reset.count, data.isDefault ? 0 : 1)
    }

    // A long point's name is written whole after its title and runs under the icon.
    function test_longPointNameRunsUnderTheIcon() {
        AppCore.env.selectEntity = "point"
        AppCore.env.selectedPointsName = "Кафе на Ленина у главного входа в торговый центр"
        const page = makePage()
        const button = findChild(page, "pointsButton")
        const title = button.children[0].children[0]
        const value = button.children[0].children[1]
        verify(title.visible)
        compare(value.text, AppCore.env.selectedPointsName)
        verify(!value.truncated)
        verify(value.mapToItem(button, value.width, 0).x > iconOf(button).x)
    }

    function test_periodButton_data() {
        return [
            { tag: "today", usePeriod: true, period: "Сегодня", shift: "", shown: "Сегодня", isDefault: true },
            { tag: "empty name", usePeriod: true, period: "", shift: "", shown: "Сегодня", isDefault: true },
            { tag: "seven days", usePeriod: true, period: "7 дней", shift: "", shown: "7 дней", isDefault: false },
            { tag: "one shift", usePeriod: false, period: "Сегодня", shift: "Смена №12", shown: "Смена №12", isDefault: false },
            { tag: "several shifts", usePeriod: false, period: "Сегодня", shift: "3 смены", shown: "3 смены", isDefault: false }
        ]
    }

    function test_periodButton(data) {
        AppCore.env.isUsePeriodFilter = data.usePeriod
        AppCore.env.selectedPeriodName = data.period
        AppCore.env.selectedShiftName = data.shift
        const page = makePage()
        const button = findChild(page, "periodButton")
        const select = spyOn(page, "selectPeriodClicked")
        const reset = spyOn(page, "preperedPeriodClicked")
        compare(buttonValue(button), data.shown)
        compare(button.isDefaultValueSelected, data.isDefault)
        const before = new Date()
        mouseClick(iconOf(button))
        const after = new Date()
        compare(select.count, data.isDefault ? 1 : 0)
        compare(reset.count, data.isDefault ? 0 : 1)
        if (!data.isDefault) {
            const [start, end, name] = reset.signalArguments[0]
            compare(name, "Сегодня")
            const day = new Date(after.getFullYear(), after.getMonth(), after.getDate())
            verify(start.getTime() === day.getTime() || start.getTime() === new Date(before.getFullYear(), before.getMonth(), before.getDate()).getTime())
            compare([start.getHours(), start.getMinutes(), start.getSeconds(), start.getMilliseconds()], [0, 0, 0, 0])
            compare([end.getHours(), end.getMinutes(), end.getSeconds(), end.getMilliseconds()], [23, 59, 59, 999])
            compare(end.getDate(), start.getDate())
            compare(end.getMonth(), start.getMonth())
        }
    }

    // Shifts chosen: no comparison selector, the figures move up by its height and spacing.
    function test_shiftsHideTheSelector() {
        const page = makePage()
        const view = findChild(page, "figureView")
        const top = view.mapToItem(page, 0, 0).y
        AppCore.env.isUsePeriodFilter = false
        const selector = findChild(page, "comparisonSelector")
        compare(selector.visible, false)
        compare(selector.height, 0)
        tryVerify(() => view.mapToItem(page, 0, 0).y === top - 46, Waits.hang)
        for (let i = 0; i < 8; ++i)
            tryCompare(row(page, i), "height", 44, Waits.hang)
    }

    function test_comparisonOn() {
        AppCore.env.business.receipts = 9
        AppCore.env.business.lastReceipts = 8
        AppCore.env.business.revenue = 150
        AppCore.env.business.lastRevenue = 200
        AppCore.env.previousPeriodStart = new Date(2024, 11, 1)
        AppCore.env.previousPeriodEnd = new Date(2024, 11, 7, 23, 59, 59, 999)
        AppCore.env.comparisonPeriodName = "Неделя"
        const page = makePage()
        AppCore.env.showPreviousPeriodAmounts = true
        const hidden = [1, 2, 3]
        for (let i = 0; i < 8; ++i) {
            // The out-cubic ease creeps up to its end: wait for the exact height.
            tryVerify(() => row(page, i).height === (hidden.includes(i) ? 0 : 64), Waits.hang)
            compare(row(page, i).visible, !hidden.includes(i))
        }
        compare(row(page, 0).percent, 13)
        compare(row(page, 0).previousPeriodLabel, "1 дек. – 7 дек.")
        compare(page.cardsPeriodLabel, "1 декабря – 7 декабря")
        const tile = findChild(page, "revenueTile")
        compare(tile.percents, -25)
        verify(tile.isComparsionVisible)
        const selector = findChild(page, "comparisonSelector")
        compare(chipsOf(selector).map(chip => chip.isSelected), [false, true, false, false])

        AppCore.env.showPreviousPeriodAmounts = false
        for (let i = 0; i < 8; ++i)
            tryCompare(row(page, i), "height", 44, Waits.hang)
        compare(chipsOf(selector).filter(chip => chip.isSelected).length, 0)
    }

    function test_percentOf_data() {
        return [
            { tag: "from nothing", current: 150, previous: 0, percent: 100 },
            { tag: "both nothing", current: 0, previous: 0, percent: 0 },
            { tag: "a quarter down", current: 150, previous: 200, percent: -25 },
            { tag: "a third up", current: 4, previous: 3, percent: 33 },
            { tag: "after a loss", current: 1000, previous: -500, percent: 100 },
            { tag: "food cost", current: 3250, previous: 3000, percent: 8 }
        ]
    }

    function test_percentOf(data) {
        const page = makePage()
        compare(page.percentOf(data.current, data.previous), data.percent)
    }

    function test_scrollsOnlyWhenTaller_data() {
        return [
            { tag: "short page", height: 400, scrolls: true },
            { tag: "tall page", height: 4000, scrolls: false }
        ]
    }

    function test_scrollsOnlyWhenTaller(data) {
        const page = createTemporaryObject(_page, _case)
        page.height = data.height
        waitForRendering(page)
        const view = findChild(page, "figureView")
        tryVerify(() => view.height > 0 && view.contentHeight > 0, Waits.hang)
        compare(view.interactive, data.scrolls, "content " + view.contentHeight + ", view " + view.height)
    }

    // The indicator follows the refresh its own pull started: another full refresh ending (a
    // notification route's, a sign-in's) leaves it running; the end of the account stops it.
    function test_otherRefreshesLeaveTheIndicator() {
        const page = makePage()
        const indicator = findChild(page, "refreshIndicator")
        indicator.updateRunnig = true
        AppCore.updateFinished()
        verify(indicator.updateRunnig)
        AppCore.logout()
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
    }

    // A pull over the figures runs the full refresh; its end (no account here, so every step
    // fails at once) stops the indicator, and a second pull meanwhile starts nothing.
    function test_pullRefreshesUntilUpdateFinished() {
        const page = makePage()
        const finished = spyOn(AppCore, "updateFinished")
        const indicator = findChild(page, "refreshIndicator")
        const surface = findChild(page, "refreshPage")
        const started = spyOn(surface, "startUpdate")
        mousePress(page, 180, 300)
        for (let y = 310; y <= 600; y += 10) {
            mouseMove(page, 180, y)
            wait(5)
        }
        mouseRelease(page, 180, 600)
        compare(started.count, 1)
        tryCompare(finished, "count", 1, Waits.hang)
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
        compare(started.count, 1)
        // The summary refresh that follows settles before the next test.
        tryCompare(AppCore.env, "isLoadingSummary", false, Waits.hang)
        tryCompare(AppCore.env, "isLoadingRevenueByStaff", false, Waits.hang)
        tryCompare(AppCore.env, "isLoadingTopDishes", false, Waits.hang)
    }

    function test_cardsInTheirOrder() {
        const page = makePage()
        let bottom = -1
        for (const name of ["paymentsCard", "revenueByHoursCard", "revenueByWaitersCard", "revenueByClientsCard", "topDishesCard"]) {
            const card = findChild(page, name)
            verify(card !== null, name)
            compare(card.width, 359)
            verify(card.visible, name)
            verify(card.y > bottom, name)
            bottom = card.y + card.height
        }
    }

    function test_paymentsFollowTheSelection() {
        const cash = [{ "uuid": "a", "type": "cash", "amount": 500 }]
        const cashless = [{ "uuid": "b", "type": "cashless", "amount": 700 }]
        AppCore.env.business.paymentTypes = cash
        AppCore.env.point.paymentTypes = cashless
        const page = makePage()
        const view = findChild(page, "paymentsView")
        compare(view.total, 500)
        AppCore.env.selectEntity = "point"
        compare(view.total, 700)
        AppCore.env.business.paymentTypes = []
        AppCore.env.point.paymentTypes = []
    }

    function test_rankingCards_data() {
        return [
            { tag: "staff", view: "revenueByWaitersView", title: "Выручка по официантам", list: "revenueByWaiters", signal: "showAllWaitersClicked" },
            { tag: "clients", view: "revenueByClientsView", title: "Выручка по гостям", list: "revenueByClients", signal: "showAllClientsClicked" }
        ]
    }

    function test_rankingCards(data) {
        const held = AppCore.env[data.list]
        AppCore.env[data.list] = [{ "name": "Анна", "revenue": 400 }, { "name": "Борис", "revenue": 300 }, { "name": "Вера", "revenue": 200 }, { "name": "Глеб", "revenue": 100 }]
        const page = makePage()
        const view = findChild(page, data.view)
        compare(view.title, data.title)
        compare(view.totalValue, 1000)
        const asked = spyOn(page, data.signal)
        view.showAllClicked()
        compare(asked.count, 1)
        AppCore.env[data.list] = held
    }

    // A read the core reports as failed takes its figures away, never "no data", and the page's
    // one note says what failed, whatever feeds several cards.
    function test_failedReadsToldOnce_data() {
        return [
            { tag: "orders", flag: "summaryOrdersFailed", cards: ["revenueByHoursCard", "revenueByWaitersCard", "revenueByClientsCard"], told: "заказы" },
            { tag: "points", flag: "summaryPointsFailed", cards: ["paymentsCard"], figures: true, told: "показатели точек" },
            { tag: "top dishes", flag: "summaryTopDishesFailed", cards: ["topDishesCard"], told: "продажи блюд" }
        ]
    }

    function failureTexts(page) {
        const texts = []
        const walk = item => {
            if (typeof item.text === "string" && typeof item.font === "object" && item.text.indexOf("Не удалось") === 0 && item.visible && item.opacity > 0) {
                let shown = true
                for (let it = item; it && it !== page; it = it.parent)
                    shown = shown && it.visible && it.opacity > 0
                if (shown)
                    texts.push(item.text)
            }
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(page)
        return texts
    }

    function test_failedReadsToldOnce(data) {
        AppCore.env.isLoadingSummary = false
        AppCore.env.isLoadingRevenueByStaff = false
        AppCore.env.isLoadingTopDishes = false
        AppCore.env.isLoadingFigures = false
        AppCore.env[data.flag] = true
        const page = makePage()
        for (const name of ["paymentsCard", "revenueByHoursCard", "revenueByWaitersCard", "revenueByClientsCard", "topDishesCard"])
            compare(findChild(page, name).visible, !data.cards.includes(name), name)
        compare(findChild(page, "figures").visible, !data.figures)
        compare(failureTexts(page), ["Не удалось загрузить данные: " + data.told])
        verify(findChild(findChild(page, "homeFailure"), "failureRetry").visible)
        // A new read of the choice shows its loading state in the failure's place.
        AppCore.env[data.flag] = false
        AppCore.env.isLoadingFigures = true
        compare(failureTexts(page), [])
        verify(findChild(page, "figuresLoadingCover").visible)
        compare(findChild(page, "figures").children[0].opacity, 0)
    }

    // The comparison lines stand only once the comparison of this choice has answered: while it
    // loads the chips say so, and one the core could not read is named in the page's note.
    function test_comparisonShownOnlyOnceRead_data() {
        return [
            { tag: "failed and shown", periods: true, shown: true, failed: true, told: true, lines: false },
            { tag: "loading", periods: true, shown: true, loading: true, lines: false, loadingNote: true },
            { tag: "read", periods: true, shown: true, failed: false, told: false, lines: true },
            { tag: "switched off", periods: true, shown: false, failed: true, told: false, lines: false },
            { tag: "shifts chosen", periods: false, shown: true, failed: true, told: false, lines: false }
        ]
    }

    function comparisonLinesOf(page) {
        return [findChild(page, "revenueTile").isComparsionVisible, row(page, 0).isComparisonVisible,
                findChild(page, "paymentsView").isComparisonVisible]
    }

    function test_comparisonShownOnlyOnceRead(data) {
        AppCore.env.isLoadingFigures = false
        AppCore.env.isUsePeriodFilter = data.periods
        AppCore.env.showPreviousPeriodAmounts = data.shown
        AppCore.env.comparisonFailed = !!data.failed
        AppCore.env.isLoadingComparison = !!data.loading
        const page = makePage()
        const note = findChild(page, "homeFailure")
        compare(note.visible, !!data.told)
        compare(findChild(page, "comparisonLoading").visible, !!data.loadingNote)
        compare(comparisonLinesOf(page), [data.lines, data.lines, data.lines])
        if (data.loadingNote)
            compare(findChild(findChild(page, "comparisonLoading"), "loadingText").text, "Загружается сравнение")
        if (!data.told)
            return
        compare(failureTexts(page), ["Не удалось загрузить данные: сравнение с прошлым периодом"])
        const selector = findChild(page, "comparisonSelector")
        verify(note.height > 0)
        verify(note.y >= selector.y + selector.height)
        // The next comparison that reads brings the lines back and takes the note away.
        AppCore.env.comparisonFailed = false
        compare(note.visible, false)
        compare(comparisonLinesOf(page), [true, true, true])
    }
}
