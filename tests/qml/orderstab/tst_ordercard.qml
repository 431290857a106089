import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The order card and its sections as the orders list and the client page show them. The
// suite runs with an English default locale: what the owner reads stays Russian.
TestCase {
    id: _case

    name: "OrderCard"
    width: 375
    height: 812
    visible: true
    when: windowShown

    Component {
        id: _cardComponent

        OrderDelegate {
            width: 343
            orderNumber: 1042
            openDate: new Date(2024, 2, 15, 18, 5)
            closeDate: new Date(2024, 2, 15, 19, 40)
            pointName: "Кофейня на Невском"
            sourceType: "self"
            totalMoney: 150000
            receiptItems: [
                { menu_name: "Латте", menu_price: 20000, quantity: 0.1 + 0.2, total_amount: 6000, is_deleted: false },
                { menu_name: "Круассан", menu_price: 15000, quantity: 1, total_amount: 15000, is_deleted: true }
            ]
        }
    }

    Component {
        id: _headComponent

        OrderBaseInfo {
            width: 343
        }
    }

    SignalSpy {
        id: _spy
    }

    function spyOn(target, signalName) {
        _spy.clear()
        _spy.target = target
        _spy.signalName = signalName
        return _spy
    }

    function init() {
        Theme.theme = "dark"
    }

    function cleanup() {
        _spy.target = null
        Theme.theme = "dark"
    }

    function find(item, objectName) {
        if (!item)
            return null
        if (item.objectName === objectName)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], objectName)
            if (found)
                return found
        }
        return null
    }

    function findAll(item, objectName, found) {
        const list = found || []
        if (!item)
            return list
        if (item.objectName === objectName && item.visible)
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], objectName, list)
        return list
    }

    function textsOf(item, found) {
        const list = found || []
        if (item.visible && typeof item.text === "string" && item.textFormat !== undefined)
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            textsOf(item.children[i], list)
        return list
    }

    function s(units) {
        return DpiSettings.scaling(units)
    }

    function createCard(properties) {
        const card = createTemporaryObject(_cardComponent, _case, properties || {})
        verify(card)
        return card
    }

    function expand(card) {
        mouseClick(card, card.width - s(8), s(8))
        verify(card.isFullSize)
        // Hidden sections lay themselves out once shown: the expected height settles too.
        tryVerify(() => Math.abs(card.height - expandedHeight(card)) < 0.5, Waits.hang, "expanded height")
    }

    function expandedHeight(card) {
        const parts = ["orderHead", "mainInfo", "paymentInfo", "itemsInfo"].map(name => find(card, name).height)
        return parts[0] + s(12) + 1 + s(12) + parts[1] + parts[2] + parts[3] + 2 * s(12) + s(32)
    }

    function test_heightsCollapsedAndExpanded() {
        const card = createCard({ clientName: "Иван Петров", comment: "Побыстрее, пожалуйста" })
        const head = find(card, "orderHead")
        compare(card.height, head.height + s(32))
        verify(!find(card, "mainInfo").visible)
        expand(card)
        verify(find(card, "separator").visible)
        verify(find(card, "paymentInfo").visible)
        mouseClick(card, card.width - s(8), s(8))
        verify(!card.isFullSize)
        tryCompare(card, "height", head.height + s(32), Waits.hang)
    }

    // Two taps within the animation: the height turns back to where it started.
    function test_twoQuickTapsLeaveTheCardAsItWas() {
        const card = createCard()
        const collapsed = card.height
        mouseClick(card, card.width - s(8), s(8))
        mouseClick(card, card.width - s(8), s(8))
        verify(!card.isFullSize)
        tryCompare(card, "height", collapsed, Waits.hang)
    }

    function test_discountShare_data() {
        return [
            { tag: "a third", discount: 1000, total: 2000, badge: "33.33%" },
            { tag: "a tenth", discount: 100, total: 900, badge: "10%" },
            { tag: "cut, not rounded", discount: 333, total: 667, badge: "33.30%" },
            { tag: "seven", discount: 7, total: 93, badge: "7.000%" },
            { tag: "all of it", discount: 500, total: 0, badge: "100%" },
            { tag: "minus the total", discount: 500, total: -500, badge: "" },
            { tag: "beyond minus the total", discount: 500, total: -900, badge: "" }
        ]
    }

    function test_discountShare(data) {
        const head = createTemporaryObject(_headComponent, _case, { discount: data.discount, totalMoney: data.total })
        verify(find(head, "discountLine").visible)
        const badge = find(head, "discountBadge")
        compare(badge.visible, data.badge !== "")
        if (data.badge !== "")
            compare(badge.text, data.badge)
        verify(badge.text.indexOf("NaN") < 0 && badge.text.indexOf("Infinity") < 0)
    }

    function test_noDiscountNoLine() {
        const head = createTemporaryObject(_headComponent, _case, { discount: 0, totalMoney: 900, pointName: "Бистро", openDate: new Date(2024, 2, 15, 18, 5) })
        verify(!find(head, "discountLine").visible)
        // The point line moves up into the room the discount line would take.
        const source = find(head, "sourceLine")
        compare(source.mapToItem(head, 0, 0).y, s(20) + s(8) + s(20) + s(8))
    }

    function test_status_data() {
        return [
            { tag: "cancelled and paid", flags: { isCanceled: true, isPaid: true }, text: "Отменён", token: "colorIconSecondary" },
            { tag: "returned and paid", flags: { isReturned: true, isPaid: true }, text: "Возвращен", token: "colorRed" },
            { tag: "partly returned", flags: { isPartlyReturned: true, isPartlyPaid: true }, text: "Частично возвращен", token: "colorOrange" },
            { tag: "paid", flags: { isPaid: true }, text: "Оплачен", token: "colorGreen" },
            { tag: "partly paid", flags: { isPartlyPaid: true }, text: "Частично оплачен", token: "colorOrange" },
            { tag: "none", flags: {}, text: "Не оплачен", token: "colorTextSecondary" }
        ]
    }

    function test_status(data) {
        for (const theme of ["dark", "light"]) {
            Theme.theme = theme
            const head = createTemporaryObject(_headComponent, _case, data.flags)
            const status = find(head, "status")
            compare(status.text, data.text)
            compare(status.color, Theme[data.token], theme)
        }
    }

    function test_sourceType_data() {
        return [
            { tag: "in the venue", type: "self", icon: "cafe", text: "В заведении" },
            { tag: "delivery", type: "delivery", icon: "fastdelivery", text: "Доставка" },
            { tag: "pickup", type: "pickup", icon: "pickup", text: "Самовывоз" },
            { tag: "unknown", type: "courier", icon: "", text: "" },
            { tag: "empty", type: "", icon: "", text: "" }
        ]
    }

    function test_sourceType(data) {
        const head = createTemporaryObject(_headComponent, _case, { sourceType: data.type })
        compare(head.getSourceTypeText(), data.text)
        compare(find(head, "sourceLine").visible, data.text !== "")
        compare(head.getSourceTypeIcon(), data.icon === "" ? "" : "qrc:/icons/" + data.icon + "-white.svg")
        Theme.theme = "light"
        compare(head.getSourceTypeIcon(), data.icon === "" ? "" : "qrc:/icons/" + data.icon + "-gray.svg")
    }

    // Dates read Russian in the English default locale of this suite.
    function test_datesInRussian() {
        const card = createCard()
        const head = find(card, "orderHead")
        compare(head.getOrerDateString(), "15 мар. 18:05 - 19:40")
        card.closeDate = new Date(NaN)
        compare(head.getOrerDateString(), "15 мар. 18:05")
        expand(card)
        const values = findAll(find(card, "mainInfo"), "value").map(label => label.text)
        compare(values, ["15 мар. 18:05"])
    }

    function test_guestLink_data() {
        return [
            { tag: "name with id", props: { clientName: "Иван", clientId: 7 }, link: true },
            { tag: "name with uuid", props: { clientName: "Иван", clientUuid: "c-1" }, link: true },
            { tag: "name alone", props: { clientName: "Иван" }, link: false },
            { tag: "id alone", props: { clientId: 7, clientUuid: "c-1" }, link: false },
            { tag: "links off", props: { clientName: "Иван", clientId: 7, isClientReferenceEnabled: false }, link: false }
        ]
    }

    function test_guestLink(data) {
        const card = createCard(data.props)
        compare(card.hasClient, data.link)
        expand(card)
        const spy = spyOn(card, "clientInfoClicked")
        const lines = findAll(find(card, "mainInfo"), "value")
        const guestShown = data.props.clientName !== undefined
        if (!guestShown) {
            // No name: no guest line at all, the first line is the opening time.
            verify(lines.length > 0 && lines[0].text !== "Иван")
            return
        }
        const guest = lines[0]
        compare(guest.text, "Иван")
        compare(guest.color, data.link ? Theme.colorBrand : Theme.colorTextPrimary)
        mouseClick(guest, guest.width / 2, guest.height / 2)
        compare(spy.count, data.link ? 1 : 0)
        // A link keeps the card open; any other tap there reaches the card.
        compare(card.isFullSize, data.link)
    }

    function test_serverTextIsPlain() {
        const html = "<b>Стол</b><img src=\"http://cafe.pos.example.net/nolva/v1/pixel.png\">"
        FakeOwnerApi.clearRequests()
        const card = createCard({ comment: html, clientName: "<i>Иван</i>", pointName: "<u>Точка</u>", clientId: 3 })
        expand(card)
        waitForRendering(card)
        const shown = textsOf(card).filter(item => item.text === html || item.text === "<i>Иван</i>" || item.text === "<u>Точка</u>")
        verify(shown.length >= 4, "every server text is shown as it came")
        for (const item of shown)
            compare(item.textFormat, Text.PlainText)
        compare(FakeOwnerApi.requestCount("/nolva/v1/pixel.png"), 0)
    }

    // Names of 80 characters, as a server may send them, stay inside the card, each elided at its
    // edge.
    function test_longServerTextsStayInTheCard() {
        const name80 = "Кофейня Санкт-Петербургский-Привокзальный комплекс, с очень длинным названием №1"
        const card = createCard({ pointName: name80, clientName: name80, clientPhoneNumber: "+7921" + name80, clientId: 3 })
        const head = find(card, "orderHead")
        for (const name of ["pointLine", "clientName", "phoneLine"]) {
            const line = find(head, name)
            verify(line.visible, name)
            verify(line.truncated, name + " is elided")
            verify(line.mapToItem(head, line.width, 0).x <= head.width + 0.5, name + " ends inside the card")
        }
    }

    // In the open card such values are elided short of their captions.
    function test_longValuesStopShortOfTheirCaptions() {
        const name80 = "Веранда Санкт-Петербургский-Привокзальный комплекс, с очень длинным названием №1"
        const card = createCard({ clientName: name80, username: name80, hallName: name80, clientId: 3 })
        expand(card)
        const values = findAll(find(card, "mainInfo"), "value").filter(value => value.text === name80)
        compare(values.length, 3)
        for (const value of values) {
            const line = value.parent.parent
            const caption = find(line, "caption")
            verify(value.truncated, caption.text + " is elided")
            verify(value.mapToItem(line, 0, 0).x >= caption.x + caption.width, caption.text + " stays clear")
        }
    }

    function test_paymentLines() {
        const card = createCard({ totalCashlessAmount: 100000, totalCashAmount: 50000, totalBonusReplenishment: 1250, totalMargin: -500, currency: "€" })
        expand(card)
        const info = find(card, "paymentInfo")
        compare(findAll(info, "value").map(label => label.text), ["1 500,00", "1 000,00", "500,00", "12,50"])
        // Every amount is money with the currency label, the bonuses accrued too.
        compare(findAll(info, "currency").map(label => label.text), ["€", "€", "€", "€"])
    }

    function test_items() {
        const card = createCard()
        expand(card)
        const rows = findAll(find(card, "itemsInfo"), "itemRow")
        compare(rows.length, 2)
        compare(rows[0].name, "Латте")
        compare(rows[0].quantity, "0.3")
        compare(rows[0].price, "200,00")
        compare(rows[0].textColor, Theme.colorTextPrimary)
        compare(rows[1].name, "x Круассан")
        compare(rows[1].textColor, Theme.colorTextDisable)
        card.receiptItems = []
        compare(findAll(find(card, "itemsInfo"), "itemRow").length, 0)
        verify(find(card, "itemsHeader").visible)
    }

    function test_paymentIconsInOrder() {
        const icons = ["qrc:/icons/payments/wallet-pay.svg", "qrc:/icons/payments/card-pay.svg", "qrc:/icons/payments/bonus-pay.svg"]
        const head = createTemporaryObject(_headComponent, _case, { payments: icons })
        const row = find(head, "paymentIcons")
        tryCompare(row, "width", 3 * s(16) + 2 * s(2), Waits.hang)
    }
}
