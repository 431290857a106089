import QtQuick
import kp4App
import kp4Lib
import "windowparts.js" as Parts

// Walks the real window through named states, in each theme, and has the shooter save a
// picture of each. A state is { name, enter(app), ready(app) }: `enter` acts on the window,
// `ready` (optional) is polled until it holds, then the picture is taken once the window has
// stopped drawing (at most `settleMs` later, for what never stops, a spinner). A state with `shot: false` only moves the window on. To add a picture, add a state.
Item {
    id: _root

    required property var window
    required property var shooter
    // The demo services: delays of the owner API, the assistant's runs held and rewound, files.
    required property var services
    // Names of the states to save; empty saves all. The states before them still run, since
    // later states build on earlier ones; a theme's walk ends at the last one named.
    property var only: []
    property var themes: ["dark", "light"]
    // The part of the walk to run (a key of `parts`); empty runs it whole.
    property string part: ""
    // The walk in parts that run side by side, each its ranges of states "first..last" (an
    // empty end is the walk's own). A part that starts past the first state signs in first; it
    // holds the states its states build on: the reports list the assistant's conversations.
    // Every state is in one part, and a picture keeps its number in the whole walk; ctest runs
    // each part of each theme as an entry of its own (tests/CMakeLists.txt names them).
    readonly property var parts: ({
        "start": ["..main-services"],
        "assistant": ["main-agent..warehouse-leave", "reports-agent.."],
        "home": ["home-cards..filters-cleared"]
    })
    // A state slower than this is named once on the console; the run still waits for it, so a
    // loaded machine only makes it slower. A state that never comes is ended by the caller's
    // own limit (ctest's for app_shots).
    property int slowStateMs: 60000
    property int settleMs: 700

    readonly property string demoDomain: "demo"
    readonly property string demoUser: "demo@example.net"
    readonly property string demoPassword: "demo"

    readonly property var app: ({
        window: _root.window,
        stack: Parts.stackOf(_root.window),
        parts: Parts
    })

    function authPage() {
        return Parts.findItem(app.window.contentItem, Parts.isAuthPage)
    }

    function mainPage() {
        return Parts.findItem(app.window.contentItem, Parts.isMainPage)
    }

    function submit(domain, login, password) {
        const page = authPage()
        Parts.fill(page, domain, login, password)
        Parts.signInButton(page).clicked()
    }

    function currentHas(property) {
        const page = app.stack.currentItem
        return !!page && page.hasOwnProperty(property)
    }

    function named(item, objectName) {
        return Parts.findItem(item, found => found.objectName === objectName)
    }

    function goodsPage() {
        return named(app.stack.currentItem, "goodsStack").currentItem
    }

    function goodsSettled() {
        const stack = named(app.stack.currentItem, "goodsStack")
        const goods = stack.currentItem
        return stack.depth > 1 && !stack.busy && !goods.isLoadingGoods && !goods.isLoadingTotal
    }

    function summaryLoaded() {
        return Parts.isMainPage(app.stack.currentItem) && !AppCore.env.isLoadingSummary
    }

    // Scrolls the home page so that the card of that name starts at the top (the top of the
    // page for an empty name), as far as the content goes.
    function scrollHome(cardName) {
        const view = Parts.findItem(mainPage(), item => item.objectName === "figureView")
        const card = cardName === "" ? null : Parts.findItem(view, item => item.objectName === cardName)
        const top = card ? card.mapToItem(view.contentItem, 0, 0).y - 8 : 0
        view.contentY = Math.max(0, Math.min(top, view.contentHeight - view.height))
    }

    function tab(key) {
        return {
            name: key === "home" ? "main-home" : "main-" + key,
            enter: () => app.window.ensureMainPage(key),
            ready: () => !AppCore.env.isLoadingSummary
        }
    }

    readonly property var states: [
        {
            name: "signin",
            enter: () => {
                AppCore.logout()
                app.window.openAuthPage()
            },
            ready: () => Parts.isAuthPage(app.stack.currentItem) && app.stack.busy === false
        },
        {
            name: "signin-required",
            enter: () => submit("", "", ""),
            ready: () => Parts.inputs(authPage()).domain.isError
        },
        {
            name: "signin-error",
            enter: () => submit(demoDomain, demoUser, "wrong"),
            ready: () => Parts.isOpened(Parts.errorDialog(authPage()))
        },
        // The service refused the session: the sign-in page asks again with the account filled.
        {
            name: "signin-refused",
            enter: () => {
                Parts.errorDialog(authPage()).close()
                Parts.fill(authPage(), demoDomain, demoUser, demoPassword)
                authPage().notice = qsTr("Сервер завершил сеанс. Войдите снова.")
            },
            ready: () => !Parts.isOpened(Parts.errorDialog(authPage()))
        },
        {
            name: "signin-loading",
            enter: () => {
                // Held for the picture; the sign-in then goes on as usual.
                services.hold("POST", "/nolva/v1/oauth/token")
                submit(demoDomain, demoUser, demoPassword)
            },
            ready: () => Parts.isOpened(Parts.loadingDialog(authPage()))
        },
        {
            name: "signin-done",
            shot: false,
            enter: () => services.releaseHeld(),
            ready: () => summaryLoaded() && !app.stack.busy
        },
        tab("home"),
        // The pull-to-refresh circle held where a refresh keeps it, over the figures: the
        // demo answers too fast to catch it otherwise.
        {
            name: "main-home-refreshing",
            enter: () => {
                const circle = named(mainPage(), "refreshIndicator")
                circle.updateRunnig = true
                circle.y = circle.parentHeight / 10
            }
        },
        {
            name: "main-home-refreshed",
            shot: false,
            enter: () => named(mainPage(), "refreshIndicator").stopUpdate(),
            ready: () => !named(mainPage(), "refreshIndicator").updateRunnig
        },
        {
            name: "main-home-chart",
            enter: () => scrollHome("revenueByHoursCard"),
            ready: () => summaryLoaded()
        },
        {
            name: "main-home-chart-compared",
            enter: () => {
                AppCore.selectedComparisonPeriod("День")
                scrollHome("revenueByHoursCard")
            },
            ready: () => summaryLoaded() && AppCore.env.previousRevenueByHours.length > 0
        },
        {
            name: "main-home-dishes",
            enter: () => scrollHome("topDishesCard"),
            ready: () => summaryLoaded() && !AppCore.env.isLoadingTopDishes
        },
        {
            name: "main-home-top",
            shot: false,
            enter: () => {
                AppCore.disableComparisonPeriod()
                scrollHome("")
            }
        },
        ...homePeriodStates(),
        tab("orders"),
        // An expanded card with a guest, comment and positions, then the list at its end.
        {
            name: "orders-expanded",
            enter: () => _root.expandOrder(true),
            ready: () => _root.expandedOrderSettled()
        },
        {
            name: "orders-expanded-end",
            enter: () => {
                const list = ordersList()
                list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height
            },
            // The cards of the top have gone with the scroll: the list has only to settle.
            ready: () => !ordersList().moving && AppCore.env.orderModel.rowCount() > 0
        },
        {
            name: "orders-collapsed",
            shot: false,
            enter: () => {
                _root.expandOrder(false)
                ordersList().positionViewAtBeginning()
            }
        },
        ...ordersToolStates(),
        ...orderScreenStates(),
        ...longTextStates(),
        tab("analytics"),
        tab("services"),
        ...agentStates,
        // The services tab's screens: settings with the server's switches, the account, the
        // saved accounts with a second one, the add-domain page, the notifications feed and a
        // switch to the second account.
        {
            name: "settings",
            enter: () => {
                app.window.ensureMainPage("services")
                mainPage().settingsClicked()
            },
            ready: () => pageReady("readErrorLabel") && Object.keys(AppCore.env.pushConfig).length > 0
        },
        {
            name: "account",
            enter: () => {
                app.window.ensureMainPage("services")
                mainPage().accountClicked()
            },
            ready: () => pageReady("accountRow")
        },
        {
            name: "accounts",
            enter: () => {
                if (!AppCore.env.accountsArray.some(account => account.domain === "bistro"))
                    AppCore.env.accountsArray = AppCore.env.accountsArray.concat([{ "domain": "bistro", "username": demoUser, "password": demoPassword }])
                app.stack.currentItem.selectAccounts()
            },
            ready: () => !app.stack.busy && app.stack.currentItem.hasOwnProperty("accountsModel")
        },
        {
            name: "accounts-add-domain",
            enter: () => app.stack.currentItem.addDomain(),
            ready: () => !app.stack.busy && Parts.isAuthPage(app.stack.currentItem)
        },
        {
            name: "accounts-add-domain-back",
            shot: false,
            enter: () => app.stack.pop(),
            ready: () => !app.stack.busy && currentHas("accountsModel")
        },
        // A saved account whose password is not on this device (no keychain after a restart):
        // its row asks for the password on a sign-in page with the account filled in.
        {
            name: "accounts-no-password",
            enter: () => {
                AppCore.env.accountsArray = AppCore.env.accountsArray.map(account => account.domain === "bistro" ? { "domain": "bistro", "username": demoUser } : account)
                app.stack.currentItem.signIn(AppCore.env.accountsArray.find(account => account.domain === "bistro"))
            },
            ready: () => !app.stack.busy && Parts.isAuthPage(app.stack.currentItem) && app.stack.currentItem.savedDomain === "bistro"
        },
        {
            name: "accounts-no-password-back",
            shot: false,
            enter: () => app.stack.pop(),
            ready: () => !app.stack.busy && currentHas("accountsModel")
        },
        // A saved account whose stored password the server turns down (changed elsewhere): the
        // same page, saying the stored password was not accepted.
        {
            name: "accounts-password-refused",
            enter: () => {
                AppCore.env.accountsArray = AppCore.env.accountsArray.map(account => account.domain === "bistro" ? { "domain": "bistro", "username": demoUser, "password": "changed-elsewhere" } : account)
                app.stack.currentItem.signIn(AppCore.env.accountsArray.find(account => account.domain === "bistro"))
            },
            ready: () => !app.stack.busy && Parts.isAuthPage(app.stack.currentItem) && app.stack.currentItem.notice.startsWith("Сохранённый")
        },
        {
            name: "notifications",
            enter: () => {
                app.window.ensureMainPage("services")
                mainPage().notificationsClicked()
            },
            ready: () => pageReady("transactionsView")
        },
        // A switch to the second tenant: its own points and figures on the home tab; then back.
        {
            name: "switched",
            enter: () => AppCore.auth("bistro", demoUser, demoPassword, () => app.window.ensureMainPage("home")),
            ready: () => AppCore.env.domain === "bistro" && Parts.isMainPage(app.stack.currentItem) && !app.stack.busy && figuresSettled()
        },
        ...bistroAgentStates,
        {
            name: "switched-back",
            shot: false,
            enter: () => AppCore.auth("demo", demoUser, demoPassword, () => app.window.ensureMainPage("home")),
            ready: () => AppCore.env.domain === "demo" && Parts.isMainPage(app.stack.currentItem) && !app.stack.busy && figuresSettled()
        },
        // The warehouse screens: the menu, the remains with a warehouse's total (waiting, then
        // in), a category's goods (all, then the critical ones), the write-offs and an open card.
        {
            name: "warehouse-menu",
            enter: () => {
                app.window.ensureMainPage("analytics")
                mainPage().warehouseClicked()
            },
            ready: () => currentHas("remainsClicked") && !app.stack.busy
        },
        {
            name: "warehouse-remains",
            enter: () => app.stack.currentItem.remainsClicked(),
            ready: () => currentHas("showTotal") && !app.stack.busy
        },
        {
            name: "warehouse-total-loading",
            enter: () => {
                services.hold("GET", "/nolva/v1/warehouse/remainings")
                named(app.stack.currentItem, "warehouseChips").click(1)
            },
            ready: () => app.stack.currentItem.isLoadingTotal
        },
        {
            name: "warehouse-total",
            enter: () => services.releaseHeld(),
            ready: () => !app.stack.currentItem.isLoadingTotal
        },
        {
            name: "warehouse-goods",
            enter: () => app.stack.currentItem.openCategory(2, "Выпечка"),
            ready: () => goodsSettled()
        },
        {
            name: "warehouse-goods-critical",
            enter: () => {
                const critical = named(goodsPage(), "criticalOnlySwitch")
                critical.toggle()
                critical.clicked()
            },
            ready: () => goodsSettled()
        },
        {
            name: "warehouse-goods-back",
            shot: false,
            enter: () => goodsPage().backClicked(),
            ready: () => !app.stack.currentItem.showsGoods && !named(app.stack.currentItem, "goodsStack").busy
        },
        // The goods of a category with several batches of the same goods, names on two lines.
        {
            name: "warehouse-goods-batches",
            enter: () => app.stack.currentItem.openCategory(10, "Молочные продукты"),
            ready: () => goodsSettled()
        },
        {
            name: "warehouse-goods-batches-back",
            shot: false,
            enter: () => goodsPage().backClicked(),
            ready: () => !app.stack.currentItem.showsGoods && !named(app.stack.currentItem, "goodsStack").busy
        },
        {
            name: "warehouse-remains-back",
            shot: false,
            enter: () => app.stack.currentItem.backClicked(),
            ready: () => currentHas("remainsClicked") && !app.stack.busy
        },
        // A refresh that could not read the warehouses: the remains page says so instead of
        // showing an empty list, and the next refresh brings them back.
        {
            name: "warehouse-remains-failed",
            enter: () => {
                services.refuse("GET", "/nolva/v1/warehouses")
                AppCore.update()
                app.stack.currentItem.remainsClicked()
            },
            ready: () => currentHas("showTotal") && !app.stack.busy && named(app.stack.currentItem, "stockLoadFailed").visible
        },
        {
            name: "warehouse-remains-recovered",
            enter: () => {
                services.clearDelays()
                AppCore.update()
            },
            ready: () => !named(app.stack.currentItem, "stockLoadFailed").visible && AppCore.env.warehouseModel.rowCount() > 0
        },
        {
            name: "warehouse-remains-failed-back",
            shot: false,
            enter: () => app.stack.currentItem.backClicked(),
            ready: () => currentHas("remainsClicked") && !app.stack.busy
        },
        {
            name: "writeoffs",
            enter: () => app.stack.currentItem.writeOffsClicked(),
            ready: () => currentHas("isInitialLoading") && !app.stack.busy && !app.stack.currentItem.isLoading
        },
        {
            name: "writeoffs-card",
            enter: () => named(app.stack.currentItem, "writeOffsView").itemAtIndex(0).expanded = true
        },
        // Left with a search and a warehouse chosen, then opened again from the menu: the page
        // is kept, so both are there and the write-offs loaded anew are narrowed by them.
        {
            name: "writeoffs-leave",
            shot: false,
            enter: () => {
                const page = app.stack.currentItem
                named(page, "writeOffSearch").text = "Порча"
                named(page, "warehouseChips").click(1)
                page.backClicked()
            },
            ready: () => currentHas("writeOffsClicked") && !app.stack.busy
        },
        {
            name: "writeoffs-revisited",
            enter: () => app.stack.currentItem.writeOffsClicked(),
            ready: () => currentHas("isInitialLoading") && !app.stack.busy && !app.stack.currentItem.isLoading
        },
        {
            name: "writeoffs-revisited-cleared",
            shot: false,
            enter: () => {
                const page = app.stack.currentItem
                named(page, "writeOffSearch").text = ""
                named(page, "warehouseChips").click(0)
            },
            ready: () => AppCore.env.filterWriteOffModel.searchText === ""
        },
        {
            name: "warehouse-leave",
            shot: false,
            enter: () => app.window.ensureMainPage("home"),
            ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy
        },
        // The home page in its states: the cards at the end of the figures, the comparison
        // with the previous week and one that could not be read, the loading covers and a
        // period without sales. The last
        // state brings the selection back to today for the next theme.
        {
            name: "home-cards",
            enter: () => {
                app.window.ensureMainPage("home")
                scrollHome("paymentsCard")
            },
            ready: () => figuresSettled()
        },
        {
            name: "home-comparison",
            enter: () => {
                scrollHome("")
                AppCore.selectedComparisonPeriod("Неделя")
            },
            ready: () => AppCore.env.showPreviousPeriodAmounts && figuresSettled()
        },
        {
            name: "home-comparison-cards",
            enter: () => scrollHome("paymentsCard")
        },
        // A comparison whose shifts could not be read: the note under the chips says so, and
        // the next comparison that reads brings the figures back.
        {
            name: "home-comparison-failed",
            enter: () => {
                scrollHome("")
                services.refuse("GET", "/nolva/v1/shifts")
                AppCore.selectedComparisonPeriod("Месяц")
            },
            ready: () => AppCore.env.comparisonFailed
        },
        {
            name: "home-comparison-recovered",
            shot: false,
            enter: () => {
                services.clearDelays()
                AppCore.selectedComparisonPeriod("Неделя")
            },
            ready: () => !AppCore.env.comparisonFailed
        },
        // The points could not be read: the tiles, the figure rows and the payments card say
        // so in place of figures.
        {
            name: "home-figures-failed",
            enter: () => {
                AppCore.disableComparisonPeriod()
                scrollHome("")
                services.refuse("GET", "/nolva/v1/points")
                AppCore.update()
            },
            ready: () => AppCore.env.summaryPointsFailed && figuresSettled()
        },
        {
            name: "home-figures-recovered",
            shot: false,
            enter: () => {
                services.clearDelays()
                AppCore.update()
            },
            ready: () => !AppCore.env.summaryPointsFailed && figuresSettled()
        },
        // Every figure of a new choice loading: the points and the orders held at the demo
        // services until the picture is taken, then let go.
        {
            name: "home-loading",
            enter: () => {
                AppCore.disableComparisonPeriod()
                scrollHome("")
                services.hold("GET", "/nolva/v1/points")
                services.hold("GET", "/nolva/v1/orders")
                AppCore.retrySummary()
            },
            ready: () => AppCore.env.isLoadingFigures && AppCore.env.isLoadingRevenueByStaff
        },
        {
            name: "home-loading-cards",
            enter: () => scrollHome("paymentsCard")
        },
        {
            name: "home-loaded",
            shot: false,
            enter: () => {
                services.releaseHeld()
                services.clearDelays()
            },
            ready: () => figuresSettled()
        },
        // The comparison of the choice on its way: no badge until it answers.
        {
            name: "home-comparison-loading",
            enter: () => {
                scrollHome("")
                services.hold("GET", "/nolva/v1/shifts")
                AppCore.selectedComparisonPeriod("Неделя")
            },
            ready: () => AppCore.env.isLoadingComparison
        },
        {
            name: "home-comparison-loaded",
            shot: false,
            enter: () => {
                services.releaseHeld()
                services.clearDelays()
            },
            ready: () => !AppCore.env.isLoadingComparison && figuresSettled()
        },
        // The staff page while the ranking of the choice is on its way, beside the comparison.
        {
            name: "revenue-page-loading",
            enter: () => {
                const now = Parts.findItem(mainPage(), item => item.hasOwnProperty("showAllWaitersClicked"))
                now.showAllWaitersClicked()
                services.hold("GET", "/nolva/v1/orders")
                AppCore.retrySummary()
            },
            ready: () => currentHas("pageTitle") && !app.stack.busy && AppCore.env.isLoadingRevenueByStaff
        },
        {
            name: "revenue-page-loaded",
            shot: false,
            enter: () => {
                services.releaseHeld()
                services.clearDelays()
                AppCore.disableComparisonPeriod()
                app.stack.currentItem.closeClicked()
            },
            ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy && figuresSettled()
        },
        // The orders tab after page 1 of a new period failed: no count of another period, the
        // note and "Повторить".
        {
            name: "orders-count-failed",
            enter: () => {
                app.window.ensureMainPage("orders")
                services.refuse("GET", "/nolva/v1/orders")
                const now = new Date()
                AppCore.selectedPeriod(PeriodDays.shiftedDay(now, -7), PeriodDays.dayEnd(now), "7 дней")
            },
            ready: () => AppCore.env.listFailures.orders && figuresSettled()
        },
        {
            name: "orders-count-recovered",
            shot: false,
            enter: () => {
                services.clearDelays()
                const now = new Date()
                AppCore.selectedPeriod(PeriodDays.dayStart(now), PeriodDays.dayEnd(now), "Сегодня")
                app.window.ensureMainPage("home")
            },
            ready: () => !AppCore.env.listFailures.orders && AppCore.env.ordersCountKnown && figuresSettled()
        },
        {
            name: "home-empty",
            enter: () => {
                scrollHome("")
                const day = PeriodDays.day(2001, 1, 1)
                AppCore.selectedPeriod(day, PeriodDays.dayEnd(day), "1 янв. 2001")
            },
            ready: () => figuresSettled()
        },
        {
            name: "home-empty-cards",
            enter: () => scrollHome("paymentsCard")
        },
        // The custom period from the period drawer: the calendar as it opens, with a range
        // chosen, with the legend, and the dashboard on the applied range.
        {
            name: "datepicker",
            enter: () => {
                scrollHome("")
                // Made here when no earlier state of the run has opened it.
                app.window.pages().drawer("WindowPeriodDrawer.qml").selectPeriodClicked()
            },
            ready: () => datePicker() === app.stack.currentItem && !app.stack.busy
        },
        {
            name: "datepicker-range",
            enter: () => {
                const view = Parts.findItem(datePicker(), item => item.objectName === "periodView")
                view.startDate = Utils.dateAtMidnight(-9)
                view.endDate = Utils.dateAtMidnight(-2)
            }
        },
        {
            name: "datepicker-legend",
            enter: () => Parts.findItem(datePicker(), item => item.objectName === "helpButton").clicked(),
            ready: () => legend().opened
        },
        {
            name: "datepicker-applied",
            enter: () => {
                legend().close()
                const view = Parts.findItem(datePicker(), item => item.objectName === "periodView")
                view.rangeSelected(view.startDate, view.endDate)
            },
            ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy && figuresSettled()
        },
        todayState("home-today")
    ].concat(_root.filtersScreenStates(), _root.reportStates) // qmllint disable

    // The order filters screen from the orders tab: as it opens, with pending chips and a
    // narrowed amount, with many chips wrapping, a pick list and the custom period, then the
    // orders it narrows. The last state clears the filters for the next theme.
    function filtersScreen() {
        return Parts.findItem(app.window.contentItem, item => item.hasOwnProperty("resetPeriod") && item.hasOwnProperty("refreshFilterState"))
    }

    function filtersStack() {
        return named(filtersScreen(), "filtersStack")
    }

    function filtersSubPage(property) {
        const inner = filtersStack()
        return inner.depth === 2 && !inner.busy && inner.currentItem.hasOwnProperty(property)
    }

    function toggleFixedChips(model, rows, chipOf) {
        for (const row of rows)
            AppCore.selectedFiltersModel.toggleFilter(chipOf(model, row))
    }

    function filtersScreenStates() {
        return [
            {
                name: "filters-open",
                enter: () => {
                    AppCore.selectedFiltersModel.resetFilters()
                    app.window.ensureMainPage("orders")
                    mainPage().openAllFiltersClicked()
                },
                ready: () => app.stack.currentItem === filtersScreen() && !app.stack.busy && figuresSettled()
            },
            {
                name: "filters-chips",
                enter: () => {
                    const env = AppCore.env
                    toggleFixedChips(env.paymentStatusFilterModel, [0], (model, row) => model.statusToFilterSelection(row))
                    toggleFixedChips(env.sourceTypeFilterModel, [1], (model, row) => model.sourceTypeToFilterSelection(row))
                    AppCore.selectedFiltersModel.togglePeriodFilter(named(filtersScreen(), "sections").presetChip({ "title": "7 дней", "days": [-7, 0] }))
                    const range = named(filtersScreen(), "amountRange")
                    const slider = named(range, "rangeSlider")
                    slider.setValues(range.minValue + (range.maxValue - range.minValue) / 5, range.maxValue - (range.maxValue - range.minValue) / 4)
                    range._syncFromSlider(true)
                },
                ready: () => figuresSettled()
            },
            {
                name: "filters-many-chips",
                enter: () => {
                    const env = AppCore.env
                    toggleFixedChips(env.paymentStatusFilterModel, [1, 2, 3, 4], (model, row) => model.statusToFilterSelection(row))
                    toggleFixedChips(env.sourceTypeFilterModel, [0, 2], (model, row) => model.sourceTypeToFilterSelection(row))
                    toggleFixedChips(env.paymentMethodFilterModel, [0, 1, 2], (model, row) => model.methodToFilterSelection(row))
                    const view = named(filtersScreen(), "sectionsView")
                    view.contentY = Math.max(0, view.contentHeight - view.height)
                },
                ready: () => figuresSettled()
            },
            {
                name: "filters-points",
                enter: () => {
                    named(filtersScreen(), "sectionsView").contentY = 0
                    named(filtersScreen(), "sections").showFilterPointsClicked()
                },
                ready: () => filtersSubPage("selectedPointsCount")
            },
            {
                name: "filters-points-chip",
                enter: () => {
                    const page = filtersStack().currentItem
                    const first = named(page, "pickList").itemAtIndex(0)
                    first.pointClicked()
                    page.applyClicked()
                },
                ready: () => filtersStack().depth === 1 && !filtersStack().busy
            },
            {
                name: "filters-period",
                enter: () => named(filtersScreen(), "sections").showFilterPeriodClicked(),
                ready: () => filtersSubPage("hasSelectedRange")
            },
            {
                name: "filters-period-chip",
                enter: () => {
                    const page = filtersStack().currentItem
                    const view = named(page, "periodView")
                    view.startDate = Utils.dateAtMidnight(-5)
                    view.endDate = Utils.dateAtMidnight(-1)
                    page.applyClicked()
                },
                ready: () => filtersStack().depth === 1 && !filtersStack().busy
            },
            ...filtersPickListStates("shifts"),
            ...filtersPickListStates("users"),
            ...filtersPickListStates("clients"),
            {
                name: "filters-applied",
                enter: () => named(named(named(filtersScreen(), "mainFilterPage"), "footer"), "applyButton").clicked(),
                ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy && figuresSettled()
            },
            {
                name: "filters-cleared",
                shot: false,
                enter: () => {
                    named(filtersScreen(), "sections").resetOrderAmount()
                    AppCore.selectedFiltersModel.resetFilters()
                    app.window.ensureMainPage("home")
                },
                ready: () => figuresSettled() && !app.stack.busy
            }
        ]
    }

    // The pick lists of the filters screen (shifts, waiters, guests), each as it opens with
    // its rows in, then closed again without a choice.
    function filtersPickListStates(kind) {
        const shown = { "shifts": "selectedShiftsCount", "users": "selectedWaitersCount", "clients": "selectedGuestsCount" }[kind]
        const signalName = { "shifts": "showFilterShiftsClicked", "users": "showFilterUsersClicked", "clients": "showFilterClientsClicked" }[kind]
        return [
            {
                name: "filters-" + kind,
                enter: () => named(filtersScreen(), "sections")[signalName](),
                ready: () => filtersSubPage(shown) && named(filtersStack().currentItem, "pickList").count > 0
            },
            {
                name: "filters-" + kind + "-closed",
                shot: false,
                enter: () => filtersStack().currentItem.closeClicked(),
                ready: () => filtersStack().depth === 1 && !filtersStack().busy
            }
        ]
    }

    // A drawer of the window, by its file: null until it has first been opened.
    function windowDrawer(file) {
        return app.window.pages().madeDrawer(file)
    }

    function drawerShown(drawer) {
        return !!drawer && drawer.opened && drawer.position === 1
    }

    function drawerGone(drawer) {
        return !!drawer && !drawer.visible
    }

    function todayState(name) {
        return {
            name: name,
            shot: false,
            enter: () => {
                scrollHome("")
                const now = new Date()
                AppCore.selectedPeriod(PeriodDays.dayStart(now), PeriodDays.dayEnd(now), "Сегодня")
            },
            ready: () => figuresSettled()
        }
    }

    // The period drawer and the home page on each of its presets, chosen by tapping the row,
    // then the shift picker of the same drawer. The last state comes back to today, which the
    // orders states rely on.
    function homePeriodStates() {
        const presets = [["yesterday", "yesterdayRow", "Вчера"], ["week", "weekRow", "7 дней"], ["month", "monthRow", "30 дней"]]
        const states = [
            {
                name: "period-drawer",
                enter: () => mainPage().selectPeriodClicked(),
                ready: () => drawerShown(periodDrawer())
            }
        ]
        presets.forEach(([key, row, title]) => {
            states.push({
                name: "home-" + key,
                enter: () => {
                    if (!periodDrawer().opened)
                        mainPage().selectPeriodClicked()
                    named(periodDrawer().contentItem, row).clicked()
                },
                ready: () => drawerGone(periodDrawer()) && AppCore.env.selectedPeriodName === title && figuresSettled()
            })
        })
        // The thirty days' revenue chart, by weeks.
        states.push({
            name: "home-month-chart",
            enter: () => scrollHome("revenueByHoursCard"),
            ready: () => figuresSettled()
        }, {
            name: "home-month-top",
            shot: false,
            enter: () => scrollHome("")
        })
        states.push({
            name: "period-drawer-shifts",
            enter: () => {
                mainPage().selectPeriodClicked()
                named(periodDrawer().contentItem, "shiftsRow").clicked()
            },
            ready: () => drawerShown(periodDrawer()) && periodDrawer().showShifts && AppCore.env.filterShiftModel.rowCount() > 0
        }, {
            name: "period-drawer-closed",
            shot: false,
            enter: () => periodDrawer().close(),
            ready: () => drawerGone(periodDrawer())
        }, todayState("home-back-today"))
        return states
    }

    // The orders tab's search with the number of an order typed, then its status and type
    // drawers, and the points drawer.
    function ordersToolStates() {
        const drawerStates = [["orders-status-drawer", "selectOrderStatusesClicked", "WindowOrderStatusDrawer.qml"],
                              ["orders-type-drawer", "selectOrderSourceTypesClicked", "WindowOrderTypeDrawer.qml"],
                              ["points-drawer", "selectPointsClicked", "WindowBusinessDrawer.qml"]]
        const states = [
            {
                name: "orders-search",
                enter: () => {
                    const model = AppCore.env.orderModel
                    // The number role of the order model.
                    const number = String(model.data(model.index(0, 0), Qt.UserRole + 4))
                    named(mainPage(), "searchField").text = number
                },
                ready: () => ordersList().count > 0 && !ordersList().moving
            },
            {
                name: "orders-search-cleared",
                shot: false,
                enter: () => named(mainPage(), "searchField").text = "",
                ready: () => ordersList().count === AppCore.env.filteredOrdersModel.rowCount() && AppCore.env.filteredOrdersModel.rowCount() === AppCore.env.orderModel.rowCount()
            }
        ]
        drawerStates.forEach(([name, signalName, file]) => {
            states.push({
                name: name,
                enter: () => mainPage()[signalName](),
                ready: () => drawerShown(windowDrawer(file))
            }, {
                name: name + "-closed",
                shot: false,
                enter: () => windowDrawer(file).close(),
                ready: () => drawerGone(windowDrawer(file))
            })
        })
        return states
    }

    // The assistant's conversations drawer, the reports list and the newest report from top to
    // bottom, then the list again with that report read.
    readonly property var reportStates: [
        {
            name: "reports-agent",
            shot: false,
            enter: () => app.window.ensureMainPage("agent"),
            ready: () => AppCore.aiChat.ready && AppCore.aiChat.reports.rowCount() > 0 && AppCore.aiChat.conversations.rowCount() > 0 && !app.stack.busy
        },
        {
            name: "ai-conversations",
            enter: () => Parts.chatPage(app.window).conversationsClicked(),
            ready: () => conversationsDrawer().opened && conversationsDrawer().position === 1
        },
        {
            name: "ai-conversations-closed",
            shot: false,
            enter: () => conversationsDrawer().close(),
            ready: () => !conversationsDrawer().visible
        },
        {
            name: "ai-reports",
            enter: () => Parts.chatPage(app.window).reportsClicked(),
            ready: () => currentPageIs("aiReportsPage")
        },
        {
            name: "ai-report",
            enter: () => app.stack.currentItem.reportClicked("rep-day"),
            ready: () => currentPageIs("aiReportPage") && app.stack.currentItem.hasReport && !AppCore.aiChat.reportsLoading
        },
        {
            name: "ai-report-end",
            enter: () => {
                const content = named(app.stack.currentItem, "reportContent")
                content.contentY = Math.max(0, content.contentHeight - content.height)
            }
        },
        {
            name: "ai-reports-read",
            enter: () => app.stack.currentItem.backClicked(),
            ready: () => currentPageIs("aiReportsPage") && AppCore.aiChat.openedReport.id === undefined
        },
        ...reportShots("ai-report-", ["rep-week", "rep-yesterday", "rep-stock", "rep-year", "rep-week-past"]),
        {
            name: "ai-reports-leave",
            shot: false,
            enter: () => app.stack.currentItem.backClicked(),
            ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy
        }
    ]

    readonly property var demoReportIds: ["rep-day", "rep-week", "rep-yesterday", "rep-stock", "rep-year", "rep-week-past"]

    // Each report of the list opened from the reports page, then the list again.
    function reportShots(prefix, ids) {
        const states = []
        ids.forEach(id => {
            states.push({
                name: prefix + id,
                enter: () => app.stack.currentItem.reportClicked(id),
                ready: () => currentPageIs("aiReportPage") && app.stack.currentItem.hasReport && AppCore.aiChat.openedReport.id === id && !AppCore.aiChat.reportsLoading
            })
            states.push({
                name: prefix + id + "-back",
                shot: false,
                enter: () => app.stack.currentItem.backClicked(),
                ready: () => currentPageIs("aiReportsPage") && AppCore.aiChat.openedReport.id === undefined
            })
        })
        return states
    }

    // The second tenant's own assistant: its conversations, an answer on its figures and each
    // of its reports.
    readonly property var bistroAgentStates: [
        {
            name: "bistro-agent",
            enter: () => app.window.ensureMainPage("agent"),
            ready: () => AppCore.env.domain === "bistro" && AppCore.aiChat.ready && !AppCore.aiChat.initializing && AppCore.aiChat.conversations.rowCount() > 0 && AppCore.aiChat.reports.rowCount() > 0 && !app.stack.busy && Math.abs(Parts.chatPage(app.window).mapToItem(app.window.contentItem, 0, 0).x) < 1
        },
        {
            name: "bistro-conversations",
            enter: () => Parts.chatPage(app.window).conversationsClicked(),
            ready: () => conversationsDrawer().opened && conversationsDrawer().position === 1
        },
        {
            name: "bistro-conversations-closed",
            shot: false,
            enter: () => conversationsDrawer().close(),
            ready: () => !conversationsDrawer().visible
        },
        {
            name: "bistro-agent-history",
            enter: () => AppCore.aiChat.switchConversation("conv-demo"),
            ready: () => AppCore.aiChat.currentConversationId === "conv-demo" && chatRows().length > 0
        },
        {
            name: "bistro-agent-long",
            enter: () => AppCore.aiChat.switchConversation("conv-demo-long"),
            ready: () => AppCore.aiChat.contextPressure && chatRows().length > 40
        },
        {
            name: "bistro-agent-new",
            shot: false,
            enter: () => AppCore.aiChat.newConversation(),
            ready: () => !["conv-demo", "conv-demo-long"].includes(AppCore.aiChat.currentConversationId) && chatRows().length === 0
        },
        {
            name: "bistro-agent-answer",
            enter: () => AppCore.aiChat.sendMessage("Какая выручка сегодня?"),
            ready: () => !AppCore.aiChat.busy && chatRows().length > 1 && lastRow().sources.length > 0
        },
        {
            name: "bistro-ai-reports",
            enter: () => Parts.chatPage(app.window).reportsClicked(),
            ready: () => currentPageIs("aiReportsPage")
        },
        ...reportShots("bistro-report-", demoReportIds),
        {
            name: "bistro-reports-leave",
            shot: false,
            enter: () => app.stack.currentItem.backClicked(),
            ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy
        }
    ]

    function currentPageIs(pageName) {
        return !app.stack.busy && !!app.stack.currentItem && app.stack.currentItem.pageName === pageName
    }

    function conversationsDrawer() {
        return windowDrawer("WindowAiConversationsDrawer.qml")
    }

    // The page on top of the stack, done moving, holds an item of that name.
    function pageReady(objectName) {
        return !app.stack.busy && Parts.findItem(app.stack.currentItem, item => item.objectName === objectName) !== null
    }

    function ordersList() {
        return Parts.findItem(mainPage(), item => item.objectName === "ordersList")
    }

    // The first card on screen whose guest is a link, expanded or collapsed.
    function expandOrder(expanded) {
        const list = ordersList()
        for (let row = 0; row < Math.min(list.count, 6); ++row) {
            const card = list.itemAtIndex(row)
            if (card && card.hasClient) {
                _root.expandedOrder = card
                card.isFullSize = expanded
                return
            }
        }
        _root.expandedOrder = list.itemAtIndex(0)
        if (_root.expandedOrder)
            _root.expandedOrder.isFullSize = expanded
    }

    function expandedOrderSettled() {
        const card = _root.expandedOrder
        return !!card && card.isFullSize && Math.abs(card.height - card.targetHeight) < 1
    }

    property var expandedOrder: null
    function periodDrawer() {
        return windowDrawer("WindowPeriodDrawer.qml")
    }

    function legend() {
        const parts = datePicker().contentData
        for (let i = 0; i < parts.length; ++i) {
            if (parts[i] && parts[i].hasOwnProperty("modal"))
                return parts[i]
        }
        return null
    }

    function datePicker() {
        return Parts.findItem(app.window.contentItem, item => item.hasOwnProperty("isValidShift"))
    }

    // The assistant's tab: a finished conversation, a long one with the banner, then a new one
    // through every kind of row and card, with the runs held and let on piece by piece.
    readonly property var agentStates: [
        {
            name: "main-agent",
            enter: () => app.window.ensureMainPage("agent"),
            ready: () => AppCore.aiChat.ready && !AppCore.aiChat.initializing
        },
        {
            name: "agent-history",
            enter: () => AppCore.aiChat.switchConversation("conv-demo"),
            ready: () => AppCore.aiChat.currentConversationId === "conv-demo" && chatRows().length > 0
        },
        {
            name: "agent-long",
            enter: () => AppCore.aiChat.switchConversation("conv-demo-long"),
            ready: () => AppCore.aiChat.contextPressure && chatRows().length > 40
        },
        {
            name: "agent-empty",
            enter: () => {
                services.rewindRuns()
                AppCore.aiChat.newConversation()
            },
            ready: () => !["conv-demo", "conv-demo-long"].includes(AppCore.aiChat.currentConversationId) && chatRows().length === 0
        },
        {
            name: "agent-sent",
            shot: false,
            enter: () => {
                services.holdNextRun()
                AppCore.aiChat.sendMessage("Какая выручка сегодня?")
            },
            ready: () => lastRow().type === "user" && services.heldStreams() > 0
        },
        {
            name: "agent-tool",
            enter: () => services.releaseEvents(3),
            ready: () => AppCore.aiChat.busy && lastRow().type === "tool"
        },
        {
            name: "agent-streaming",
            enter: () => services.releaseEvents(3),
            ready: () => lastRow().isStreaming && lastRow().content !== ""
        },
        {
            name: "agent-answer",
            enter: () => services.releaseEvents(10),
            ready: () => !AppCore.aiChat.busy && lastRow().sources.length > 0
        },
        {
            name: "agent-rated",
            enter: () => AppCore.aiChat.setFeedback(lastRow().runId, "up"),
            ready: () => lastRow().feedback === "up"
        },
        {
            name: "agent-file",
            enter: () => AppCore.aiChat.sendMessage("Выгрузи продажи за неделю в таблицу"),
            ready: () => !AppCore.aiChat.busy && lastRow().type === "file"
        },
        {
            name: "agent-ask",
            enter: () => AppCore.aiChat.sendMessage("Сравни выручку точек"),
            ready: () => Parts.askCard(Parts.chatPage(app.window)).visible
        },
        {
            name: "agent-ask-ticked",
            enter: () => {
                const card = Parts.askCard(Parts.chatPage(app.window))
                card.toggleOption(0, "Неделя", false)
                // The first two of the account's own points the question offers.
                const points = card.questions[1].options
                card.toggleOption(1, points[0].label, true)
                card.toggleOption(1, points[1].label, true)
            }
        },
        {
            name: "agent-compared",
            enter: () => {
                const card = Parts.askCard(Parts.chatPage(app.window))
                card.answerClicked(card.buildAnswer())
            },
            ready: () => !AppCore.aiChat.busy && lastRow().content.indexOf("За 7 дней") === 0
        },
        {
            name: "agent-plan",
            enter: () => AppCore.aiChat.sendMessage("Спиши просроченное на складе"),
            ready: () => !AppCore.aiChat.busy && Parts.planCard(Parts.chatPage(app.window)).visible
        },
        {
            name: "agent-confirmed",
            enter: () => {
                const card = Parts.planCard(Parts.chatPage(app.window))
                card.confirmClicked(card.planOperations, "")
            },
            ready: () => !AppCore.aiChat.busy && lastRow().content.indexOf("проведено") >= 0
        },
        {
            name: "agent-attachment",
            enter: () => {
                AppCore.aiChat.attachFile(services.makeFile("Накладная от поставщика молока № 4812.pdf", 20480))
                Parts.chatInput(Parts.chatPage(app.window)).text = "Проверь накладную"
            },
            ready: () => AppCore.aiChat.pendingAttachments.length > 0 && !AppCore.aiChat.uploadingAttachment
        },
        {
            name: "agent-sent-file",
            shot: false,
            enter: () => {
                services.holdNextRun()
                Parts.chatInput(Parts.chatPage(app.window)).submit()
            },
            ready: () => lastRow().type === "user" && lastRow().attachments.length > 0 && services.heldStreams() > 0
        },
        {
            name: "agent-busy",
            enter: () => {
                // The run's start and its status (a tool call clears the status).
                services.releaseEvents(2)
                Parts.chatInput(Parts.chatPage(app.window)).text = "И сравни с прошлой неделей"
            },
            ready: () => AppCore.aiChat.busy && AppCore.aiChat.statusText !== ""
        },
        {
            name: "agent-notice",
            // The tool it calls, its result and the notice.
            enter: () => services.releaseEvents(3),
            ready: () => AppCore.aiChat.busy && lastRow().type === "info"
        },
        {
            name: "agent-stopped",
            enter: () => {
                Parts.chatInput(Parts.chatPage(app.window)).text = ""
                AppCore.aiChat.stopRun()
            },
            ready: () => !AppCore.aiChat.busy
        },
        {
            name: "agent-error",
            enter: () => AppCore.aiChat.attachFile(services.makeFile("Видео с камеры.mp4", 40 * 1024 * 1024)),
            ready: () => Parts.errorDialog(Parts.chatPage(app.window)).opened
        },
        {
            name: "agent-closed",
            shot: false,
            enter: () => Parts.errorDialog(Parts.chatPage(app.window)).close(),
            ready: () => !Parts.errorDialog(Parts.chatPage(app.window)).visible
        },
        {
            // Qt's own dialog, in Russian whatever the system's locale.
            name: "agent-file-dialog",
            enter: () => Parts.fileDialog(Parts.chatPage(app.window)).open(),
            ready: () => Parts.fileDialog(Parts.chatPage(app.window)).visible
        },
        {
            name: "agent-file-dialog-closed",
            shot: false,
            enter: () => Parts.fileDialog(Parts.chatPage(app.window)).close(),
            ready: () => !Parts.fileDialog(Parts.chatPage(app.window)).visible
        }
    ]

    // The transcript as plain rows: { type, content, isStreaming, sources, ... }; an answer's
    // content is what its blocks give (their safe Markdown, role "markdown").
    function chatRows() {
        const model = AppCore.aiChat.messages
        const roles = ["type", "content", "isStreaming", "toolStatus", "sources", "runId", "feedback", "attachments", "fileId", "blocks"]
        const rows = []
        for (let i = 0; i < model.rowCount(); ++i) {
            const row = {}
            roles.forEach((role, n) => row[role] = model.data(model.index(i, 0), Qt.UserRole + 1 + n))
            if (row.blocks) {
                const texts = []
                for (let block = 0; block < row.blocks.rowCount(); ++block)
                    texts.push(row.blocks.data(row.blocks.index(block, 0), Qt.UserRole + 1))
                row.content = texts.join("")
            }
            rows.push(row)
        }
        return rows
    }

    function lastRow() {
        const rows = chatRows()
        return rows.length > 0 ? rows[rows.length - 1] : { type: "", content: "", sources: [], attachments: [] }
    }

    function figuresSettled() {
        return !AppCore.env.isLoadingSummary && !AppCore.env.isLoadingFigures && !AppCore.env.isLoadingRevenueByStaff && !AppCore.env.isLoadingTopDishes && !AppCore.env.isLoadingComparison
    }


    // The order, client and sales pages: an order with three receipts opened from its
    // notification link, one receipt chosen (also after the guest's page was opened over it and
    // closed), a goods row's popup, the guest's page, and the sales page (no control of the
    // interface leads there: the main page's signal is raised).
    function orderScreenStates() {
        return [
            {
                name: "order-page",
                enter: () => {
                    app.window.ensureMainPage("orders")
                    AppCore.pushPayloadOpened({ routeType: "order", routeUuid: _root.showcaseOrder().uuid })
                },
                ready: () => currentHas("receiptsModel") && !app.stack.busy
            },
            {
                name: "order-page-receipt",
                enter: () => app.stack.currentItem.chooseReceipt(2),
                ready: () => !app.stack.busy
            },
            {
                // The guest's page over the order page, then back: the strip still marks the
                // receipt the rows show.
                name: "order-page-receipt-guest",
                shot: false,
                enter: () => app.stack.currentItem.openClient(),
                ready: () => currentHas("clientName") && !app.stack.busy
            },
            {
                name: "order-page-receipt-back",
                enter: () => app.stack.currentItem.backClicked(),
                ready: () => currentHas("receiptsModel") && !app.stack.busy
            },
            {
                name: "order-page-popup",
                enter: () => {
                    const page = app.stack.currentItem
                    page.populateDetailes(_root.showcaseOrder())
                    const scroller = Parts.findItem(page, item => item.objectName === "orderScroller")
                    scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
                    // The first line with a marker: its note, else its discount.
                    const rows = []
                    Parts.findItem(page, item => {
                        if (item.hasOwnProperty("deletedReason") && (item.hasNote || item.hasDiscount))
                            rows.push(item)
                        return false
                    })
                    const row = rows[0]
                    const marker = Parts.findItem(row, item => item.objectName === (row.hasNote ? "noteIcon" : "discountBadge"))
                    if (row.hasNote)
                        row.commentClicked(row._anchor(marker, row.height))
                    else
                        row.discountClicked(row._anchor(marker, row.height - 2))
                },
                ready: () => Parts.popupOf(app.stack.currentItem, item => item.hasOwnProperty("isUnder")).opened
            },
            {
                name: "client-page",
                enter: () => {
                    Parts.popupOf(app.stack.currentItem, item => item.hasOwnProperty("isUnder")).close()
                    app.stack.currentItem.openClient()
                },
                ready: () => currentHas("clientName") && !app.stack.busy && AppCore.env.clientOrderModel.rowCount() > 0
            },
            {
                name: "client-page-orders",
                enter: () => {
                    const list = Parts.findItem(app.stack.currentItem, item => item.objectName === "clientScroller")
                    list.contentY = Math.max(0, list.contentHeight - list.height)
                }
            },
            {
                name: "sales-page",
                enter: () => {
                    app.window.ensureMainPage("services")
                    mainPage().salesClicked()
                },
                ready: () => pageReady("salesTotal") && app.stack.enabled
            },
            {
                name: "order-screens-leave",
                shot: false,
                enter: () => app.window.ensureMainPage("home"),
                ready: () => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy
            }
        ]
    }

    // The demo's business with every server text 80 characters long: the orders, an order's
    // page (its details, then its lines), its guest's page with an order card open and the
    // write-offs with a card open. The last state brings the demo's own texts back.
    function longTextStates() {
        return [
            signInAgainState("long-texts", true, "orders"),
            {
                name: "long-orders",
                enter: () => ordersList().positionViewAtBeginning(),
                ready: () => ordersList().count > 0 && !ordersList().moving
            },
            {
                name: "long-order-page",
                enter: () => AppCore.pushPayloadOpened({ routeType: "order", routeUuid: _root.showcaseOrder().uuid }),
                ready: () => currentHas("receiptsModel") && !app.stack.busy
            },
            {
                name: "long-order-page-lines",
                enter: () => {
                    const scroller = named(app.stack.currentItem, "orderScroller")
                    scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
                }
            },
            {
                name: "long-client-page",
                enter: () => app.stack.currentItem.openClient(),
                ready: () => currentHas("clientName") && !app.stack.busy && AppCore.env.clientOrderModel.rowCount() > 0
            },
            {
                name: "long-client-page-card",
                enter: () => {
                    _root.expandedOrder = Parts.findItem(named(app.stack.currentItem, "clientScroller"), item => item.hasOwnProperty("isFullSize"))
                    _root.expandedOrder.isFullSize = true
                },
                ready: () => _root.expandedOrderSettled()
            },
            {
                name: "long-warehouse-menu",
                shot: false,
                enter: () => {
                    app.window.ensureMainPage("analytics")
                    mainPage().warehouseClicked()
                },
                ready: () => currentHas("writeOffsClicked") && !app.stack.busy
            },
            {
                name: "long-writeoffs",
                enter: () => app.stack.currentItem.writeOffsClicked(),
                ready: () => currentHas("isInitialLoading") && !app.stack.busy && !app.stack.currentItem.isLoading
            },
            {
                name: "long-writeoffs-card",
                enter: () => named(app.stack.currentItem, "writeOffsView").itemAtIndex(0).expanded = true
            },
            signInAgainState("long-texts-off", false, "home")
        ]
    }

    // The demo account signed in again, with the long texts or without, the main page on `tab`
    // once the refresh that follows has shown everything.
    function signInAgainState(name, longTexts, tab) {
        return {
            name: name,
            shot: false,
            enter: () => {
                services.useLongTexts(longTexts)
                _root.signedInAgain = false
                AppCore.auth(demoDomain, demoUser, demoPassword, () => {
                    app.window.ensureMainPage(tab)
                    _root.signedInAgain = true
                })
            },
            ready: () => _root.signedInAgain && Parts.isMainPage(app.stack.currentItem) && !app.stack.busy && figuresSettled()
        }
    }
    property bool signedInAgain: false

    // Today's first order of three receipts eaten in with a guest, else any of three receipts.
    function showcaseOrder() {
        const model = AppCore.env.orderModel
        let fallback = null
        for (let row = 0; row < model.rowCount(); ++row) {
            const order = AppCore.findOrderForPush(model.data(model.index(row, 0), 257), 0)
            if (order.receipts && order.receipts.length === 3) {
                // Eaten in, so its hall and table show, and with a guest.
                if (order.clientId > 0 && order.source_type === "self")
                    return order
                fallback = fallback || order
            }
        }
        return fallback
    }

    property int _theme: 0
    property int _step: -1
    property var _steps: []
    property double _since: 0
    property bool _slowNamed: false

    // The demo sign-in of a part that starts later in the walk.
    readonly property var signInSteps: [
        { name: "part-signin", shot: false, enter: states[0].enter, ready: states[0].ready },
        {
            name: "part-signed-in",
            shot: false,
            enter: () => submit(demoDomain, demoUser, demoPassword),
            ready: () => summaryLoaded() && !app.stack.busy
        }
    ]

    function start() {
        const unparted = _unparted()
        _steps = part === "" ? _walk([".."]) : _walk(parts[part] || [])
        if (_steps.length === 0 || unparted.length > 0) {
            console.warn("no states in part", part, "or states in no single part:", unparted.join(", "))
            shooter.finish(false)
            return
        }
        AppCore.env.theme = themes[0]
        _next()
    }

    function _stateIndex(name, fallback) {
        return name === "" ? fallback : states.findIndex(state => state.name === name)
    }

    // The states of one theme's run in order, each { state, index }: `index` is the state's
    // place in the whole walk, -1 for the sign-in before a later part.
    function _walk(ranges) {
        const steps = []
        for (const range of ranges) {
            const ends = range.split("..")
            const first = _stateIndex(ends[0], 0)
            const last = _stateIndex(ends[1] === undefined ? ends[0] : ends[1], states.length - 1)
            if (first < 0 || last < first)
                return []
            if (steps.length === 0 && first > 0)
                signInSteps.forEach(state => steps.push({ state: state, index: -1 }))
            for (let index = first; index <= last; ++index)
                steps.push({ state: states[index], index: index })
        }
        return steps
    }

    // The names of the states that no part or more than one part walks.
    function _unparted() {
        const counts = states.map(() => 0)
        for (const key of Object.keys(parts)) {
            for (const step of _walk(parts[key]).filter(step => step.index >= 0))
                ++counts[step.index]
        }
        return states.filter((state, index) => counts[index] !== 1).map(state => state.name)
    }

    function _current() {
        return _steps[_step].state
    }

    // The last step of this run that a picture is wanted of.
    function _lastWanted() {
        if (only.length === 0)
            return _steps.length - 1
        return _steps.reduce((last, step, index) => only.indexOf(step.state.name) >= 0 ? index : last, -1)
    }

    function _next() {
        ++_step
        if (_step > _lastWanted()) {
            _step = 0
            ++_theme
            if (_theme >= themes.length) {
                shooter.finish(true)
                return
            }
            AppCore.env.theme = themes[_theme]
        }
        const state = _current()
        if (state.enter)
            state.enter()
        _since = Date.now()
        _slowNamed = false
        _poll.restart()
    }

    // Numbered among the pictures only, so a file keeps its name when states that take no
    // picture come or go.
    function _fileName() {
        const shots = states.slice(0, _steps[_step].index).filter(state => state.shot !== false).length
        return String(shots).padStart(2, "0") + "-" + _current().name + "-" + themes[_theme]
    }

    Timer {
        id: _poll

        interval: 50
        onTriggered: {
            const state = _root._current()
            if (state.ready && !state.ready()) {
                if (!_root._slowNamed && Date.now() - _root._since > _root.slowStateMs) {
                    _root._slowNamed = true
                    console.info("still waiting for state", state.name)
                }
                restart()
                return
            }
            const wanted = state.shot !== false && (_root.only.length === 0 || _root.only.indexOf(state.name) >= 0)
            if (wanted)
                _root.shooter.waitForStill(_root.settleMs)
            else
                _root._next()
        }
    }

    Connections {
        target: _root.shooter

        function onStill() {
            // Every text of the window in the interface's one family, whatever the state shows.
            const root = _root.window.contentItem.parent || _root.window.contentItem
            const wrong = Parts.textsNotIn(root, "Onest")
            if (wrong.length > 0) {
                console.warn("texts not in Onest in state", _root._current().name + ":\n" + wrong.join("\n"))
                _root.shooter.finish(false)
                return
            }
            if (!_root.shooter.save(_root._fileName())) {
                _root.shooter.finish(false)
                return
            }
            _root._next()
        }
    }
}
