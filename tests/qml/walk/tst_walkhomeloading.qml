import QtQuick
import QtTest
import kp4Lib
import kp4Test

// Every figure the owner reads, through every change of the choice (a period, a point, the
// comparison, a pull, another account), at every moment of its read:
// asked and held at the fake (its loading state, no number of another choice, no zero, no
// failure), answered (this choice's own figure), failed (nothing of it, the screen's one
// failure note naming what failed) and read again by that note's "Повторить" (loading, then
// this choice's figure).
WalkCase {
    id: _case

    name: "WalkHomeLoading"

    readonly property string failedText: "Не удалось загрузить данные"

    // What each figure is read from, where it stands, and how the owner sees it.
    readonly property var figures: ({
            "tiles": {
                path: "/nolva/v1/points",
                failed: "показатели точек",
                screen: "home"
            },
            "comparison": {
                path: "/nolva/v1/shifts",
                failed: "сравнение с прошлым периодом",
                screen: "home",
                compare: true
            },
            "staff card": {
                path: "/nolva/v1/orders",
                failed: "заказы",
                screen: "home"
            },
            "staff page": {
                path: "/nolva/v1/orders",
                failed: "заказы",
                screen: "staff page"
            },
            "comparison on the staff page": {
                path: "/nolva/v1/shifts",
                failed: "сравнение с прошлым периодом",
                screen: "staff page",
                compare: true
            },
            "orders count": {
                path: "/nolva/v1/orders",
                failed: "",
                screen: "orders"
            }
        })

    // Which changes of the choice change each figure.
    readonly property var changesOf: ({
            "tiles": ["period", "points", "pull", "account"],
            "comparison": ["comparison", "period", "points", "pull"],
            "staff card": ["period", "points", "pull", "account"],
            "staff page": ["period", "points"],
            "comparison on the staff page": ["comparison", "period"],
            "orders count": ["period", "points", "pull", "account"]
        })

    function test_everyFigureEveryMoment_data() {
        const rows = []
        for (const figure in changesOf) {
            for (const change of changesOf[figure]) {
                for (const outcome of ["answered", "failed, retried"])
                    rows.push({ tag: figure + ", " + change + ", " + outcome, figure: figure, change: change, outcome: outcome })
            }
        }
        return rows
    }

    function nowPageOf(mainPage) {
        return parts.findItem(mainPage, item => item.hasOwnProperty("isFiguresLoading"))
    }

    function ordersPageOf(mainPage) {
        return parts.findItem(mainPage, item => item.hasOwnProperty("isFirstPageFailed"))
    }

    // The page the figure stands on, as the owner has it in front of them.
    function screenOf(mainPage, figure) {
        if (figure.screen === "orders")
            return ordersPageOf(mainPage)
        if (figure.screen === "staff page")
            return stack.currentItem
        return nowPageOf(mainPage)
    }

    function openScreen(mainPage, figure) {
        if (figure.screen === "orders") {
            openTab(mainPage, "Заказы")
        } else if (figure.screen === "staff page") {
            const card = named(mainPage, "revenueByWaitersCard")
            named(mainPage, "figureView").contentY = card.mapToItem(named(mainPage, "figureView").contentItem, 0, 0).y
            tap(named(card, "showAllButton"), "Смотреть все")
            waitForTop(item => item.hasOwnProperty("pageTitle"), "the staff page did not open")
        }
    }

    // The fake's live orders of the account on screen of the days back `from`..`to`, of one
    // point or all.
    function ordersOfDays(from, to, pointUuid) {
        const first = dayText(from)
        const last = dayText(to)
        return Array.from(FakeOwnerApi.dataOf("orders", AppCore.env.domain)).filter(o => {
            const day = o.created_at.substring(0, 10)
            return o.deleted_at === null && day >= first && day <= last && (!pointUuid || o.point_uuid === pointUuid)
        })
    }

    function revenueOf(from, to, pointUuid) {
        return ordersOfDays(from, to, pointUuid).reduce((sum, o) => sum + paidOf(o), 0)
    }

    function ordersOf(from, to, pointUuid) {
        return ordersOfDays(from, to, pointUuid).length
    }

    // The days and the point a change leaves the figure on.
    function choiceAfter(change) {
        const point = change === "points" ? Array.from(FakeOwnerApi.dataOf("points", AppCore.env.domain)).find(p => p.name === AppCore.env.selectedPointsName) : null
        const days = change === "period" ? 1 : 0
        return { days: days, point: point ? point.uuid : "" }
    }

    // What the owner reads of the figure, or "" while none of it shows.
    function figureText(mainPage, data) {
        const figure = figures[data.figure]
        const screen = screenOf(mainPage, figure)
        if (figure.screen === "orders") {
            const count = named(screen, "ordersCount")
            return shows(count) ? count.text : ""
        }
        if (figure.screen === "staff page") {
            const ranking = named(screen, "ranking")
            if (figure.compare) {
                const line = named(ranking, "totalComparison")
                return shows(line) ? line.previousText : ""
            }
            const total = named(ranking, "total")
            return shows(total) ? total.amountText : ""
        }
        const tile = named(screen, "revenueTile")
        if (data.figure === "tiles")
            return shows(named(tile, "value")) ? named(tile, "value").text : ""
        if (figure.compare)
            return shows(named(tile, "comparisonLine")) ? named(tile, "previousValue").text : ""
        const total = named(named(screen, "revenueByWaitersView"), "total")
        return shows(total) ? total.amountText : ""
    }

    // The text the figure shows for the choice it ends on, worked out from the fake's data.
    function expectedText(data) {
        const choice = choiceAfter(data.change)
        const figure = figures[data.figure]
        if (data.figure === "orders count")
            return String(ordersOf(choice.days, choice.days, choice.point))
        if (figure.compare) {
            const previous = revenueOf(choice.days + 1, choice.days + 1, choice.point)
            return figure.screen === "home" ? moneyText(previous) + " ₽" : moneyText(previous)
        }
        return moneyText(revenueOf(choice.days, choice.days, choice.point))
    }

    function loadingShows(mainPage, data) {
        const figure = figures[data.figure]
        const screen = screenOf(mainPage, figure)
        if (figure.screen === "orders")
            return shows(named(screen, "ordersCountLoading"))
        if (figure.compare)
            return shows(named(screen, "comparisonLoading"))
        if (figure.screen === "staff page")
            return shows(named(screen, "rankingLoadingCover"))
        if (data.figure === "tiles")
            return shows(named(screen, "figuresLoadingCover"))
        return shows(named(named(screen, "revenueByWaitersCard"), "loadingCover"))
    }

    // Every failure note the screen shows: one at most, whatever failed.
    function failureNotes(screen) {
        const notes = []
        parts.findItem(screen, item => {
            if (typeof item.text === "string" && item.text.indexOf(failedText) === 0 && typeof item.font === "object" && shows(item))
                notes.push(item.text)
            return false
        })
        return notes
    }

    function retryButton(screen, figure) {
        if (figure.screen === "orders")
            return named(screen, "ordersRetry")
        return parts.findItem(screen, item => item.objectName === "failureRetry" && shows(item))
    }

    function choosePoint(screen) {
        tap(named(screen, "pointsButton"), "points button")
        let list = null
        tryVerify(() => (list = shown(windowRoot(), "pointList")) !== null && list.count > 0, Waits.hang, "no points listed")
        tap(list.itemAtIndex(0), "the first point")
        tap(shown(windowRoot(), "acceptButton"), "Выбрать")
        tryVerify(() => AppCore.env.selectEntity === "point", Waits.hang, "no point chosen")
    }

    // The change of the choice, made as the owner makes it on the figure's screen.
    function change(mainPage, data) {
        const screen = screenOf(mainPage, figures[data.figure])
        if (data.change === "period") {
            tap(named(screen, "periodButton"), "period button")
            const row = parts.findItem(windowRoot(), item => item.hasOwnProperty("subtitle") && item.title === "Вчера" && shows(item))
            tap(row, "Вчера")
            tryVerify(() => textItem(named(screen, "periodButton"), "Вчера") !== null, Waits.hang, "the period is not Вчера")
        } else if (data.change === "points") {
            choosePoint(screen)
        } else if (data.change === "comparison") {
            tapText(named(screen, "comparisonSelector"), "День")
        } else if (data.change === "pull") {
            named(mainPage, "refreshPage").startUpdate()
        } else if (data.change === "account") {
            // Another saved account, as its row on the accounts page signs in to it.
            AppCore.auth("bar", "owner@bar.test", "barpass", () => {})
            tryVerify(() => AppCore.env.domain === "bar", Waits.hang, "the account did not change")
        }
    }

    function held(path) {
        return FakeOwnerApi.heldCount("GET", path)
    }

    // The held reads answered as they stand (their status), and any the answers bring about,
    // until the figure stops loading.
    function releaseUntilSettled(mainPage, data, path) {
        tryVerify(() => {
            FakeOwnerApi.release("GET", path)
            return !loadingShows(mainPage, data) && held(path) === 0
        }, Waits.hang, "the figure keeps loading")
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.release("GET", path)
        verify(FakeOwnerApi.waitForIdle(), "the reads did not settle")
    }

    // Asked and held: the loading state, no figure, no failure.
    // Nothing stands in the figure's place: neither the earlier choice's number nor a zero.
    function verifyLoading(mainPage, data, path) {
        tryVerify(() => held(path) > 0, Waits.hang, "nothing was held")
        const screen = screenOf(mainPage, figures[data.figure])
        tryVerify(() => loadingShows(mainPage, data), Waits.hang, "no loading state")
        compare(figureText(mainPage, data), "", "a figure shows while its read is held")
        compare(failureNotes(screen), [])
    }

    function verifyAnswered(mainPage, data) {
        const screen = screenOf(mainPage, figures[data.figure])
        verify(!loadingShows(mainPage, data), "the loading state stays")
        compare(figureText(mainPage, data), expectedText(data))
        compare(failureNotes(screen), [])
    }

    function test_everyFigureEveryMoment(data) {
        const figure = figures[data.figure]
        const path = figure.path
        const outcome = data.outcome === "answered" ? 200 : 500
        const mainPage = signInByTyping()
        if (figure.compare && data.change !== "comparison") {
            tapText(named(nowPageOf(mainPage), "comparisonSelector"), "День")
            verify(FakeOwnerApi.waitForIdle(), "the comparison did not settle")
        }
        openScreen(mainPage, figure)
        const before = figureText(mainPage, data)
        // A comparison switched on has nothing to show before.
        verify((before !== "") !== (data.change === "comparison"), "the figure before the change: " + before)
        FakeOwnerApi.hold("GET", path, outcome)
        change(mainPage, data)
        verifyLoading(mainPage, data, path)
        releaseUntilSettled(mainPage, data, path)
        // Another account's session lands on the home tab: the owner goes back to the figure.
        if (data.change === "account" && figure.screen === "orders") {
            openTab(mainPage, "Главная")
            openTab(mainPage, "Заказы")
        }
        if (outcome === 200) {
            verifyAnswered(mainPage, data)
            return
        }

        // Failed: nothing of the figure, the one note naming what failed, and its retry.
        const screen = screenOf(mainPage, figure)
        compare(figureText(mainPage, data), "")
        const notes = failureNotes(screen)
        compare(notes.length, 1, "the failure is told " + notes.length + " times: " + notes.join(" | "))
        verify(notes[0].indexOf(figure.failed) >= 0, "the note does not say what failed: " + notes[0])
        const retry = retryButton(screen, figure)
        verify(retry && shows(retry), "no Повторить")
        FakeOwnerApi.hold("GET", path)
        waitForPopupsGone()
        tap(retry, "Повторить")
        verifyLoading(mainPage, data, path)
        releaseUntilSettled(mainPage, data, path)
        verifyAnswered(mainPage, data)
    }
}
