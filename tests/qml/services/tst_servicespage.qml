import QtQuick
import QtQuick.Controls
import QtTest
import kp4App

// The services tab, its group and its menu row, on their own.
TestCase {
    id: _case

    name: "ServicesPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _page

        ServicesPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _group

        ServicesGroup {
            width: 300
            name: "Группа"
            model: []
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function findAll(item, test, found) {
        const list = found || []
        if (test(item))
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, list)
        return list
    }

    function rows(item) {
        return findAll(item, child => child.hasOwnProperty("notificationsCount") && child.hasOwnProperty("iconColor"))
    }

    function badgeOf(row) {
        return findAll(row, child => child.objectName === "serviceCount")[0]
    }

    function arrowOf(row) {
        return findAll(row, child => child.objectName === "serviceArrow")[0]
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_twoVisibleRowsUnderTheTitle() {
        const page = createTemporaryObject(_page, _case)
        const title = findAll(page, item => item.objectName === "groupTitle")[0]
        compare(title.text, "Дополнительно")
        const shown = rows(page).filter(row => row.visible)
        compare(shown.map(row => row.text), ["Настройки", "Аккаунт"])
        const first = shown[0].mapToItem(title, 0, 0)
        compare(first.y, 32)
        const second = shown[1].mapToItem(shown[0], 0, 0)
        compare(second.y, 48 + 8)
        for (const row of shown) {
            verify(!badgeOf(row).visible)
            compare(row.iconColor, Theme.colorGreen)
            compare(row.width, page.width - 16)
        }
    }

    function test_tapReportsTheRecordsIndex_data() {
        return [
            { tag: "settings", text: "Настройки", index: 2 },
            { tag: "account", text: "Аккаунт", index: 3 }
        ]
    }

    function test_tapReportsTheRecordsIndex(data) {
        const page = createTemporaryObject(_page, _case)
        const spy = createTemporaryObject(_spy, _case, { target: page, signalName: "optionClicked" })
        const row = rows(page).find(item => item.text === data.text)
        mouseClick(row)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.index)
    }

    function test_recordFields_data() {
        return [
            { tag: "no visible key", record: { "index": 5, "text": "Без ключа" }, visible: true, count: 0 },
            { tag: "visible null", record: { "index": 5, "visible": null, "text": "Пусто" }, visible: true, count: 0 },
            { tag: "hidden", record: { "index": 5, "visible": false, "text": "Скрыт" }, visible: false, count: 0 },
            { tag: "count zero", record: { "index": 5, "notificationsCount": 0, "text": "Ноль" }, visible: true, count: 0 },
            { tag: "count", record: { "index": 5, "notificationsCount": 3, "text": "Три" }, visible: true, count: 3 }
        ]
    }

    function test_recordFields(data) {
        const group = createTemporaryObject(_group, _case, { model: [data.record] })
        const row = rows(group)[0]
        compare(row.visible, data.visible)
        compare(row.notificationsCount, data.count)
        const badge = badgeOf(row)
        compare(badge.visible, data.visible && data.count !== 0)
        if (data.count !== 0) {
            compare(badge.text, String(data.count))
            compare(row.width - badge.x, 72)
            verify(badge.x + badge.width <= arrowOf(row).x)
        }
        const spy = createTemporaryObject(_spy, _case, { target: group, signalName: "clicked" })
        if (data.visible) {
            mouseClick(row)
            compare(spy.signalArguments[0][0], 5)
        }
    }

    function test_hiddenRowTakesNoSpaceAndNoTap() {
        const group = createTemporaryObject(_group, _case, { model: [
            { "index": 1, "visible": false, "text": "Скрыт", "notificationsCount": 7 },
            { "index": 2, "text": "Виден" }
        ] })
        const spy = createTemporaryObject(_spy, _case, { target: group, signalName: "clicked" })
        const shown = rows(group)[1]
        compare(shown.mapToItem(group, 0, 0).y, 32)
        mouseClick(group, 10, 32 + 24)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 2)
    }

    function test_arrowFollowsTheTheme() {
        const page = createTemporaryObject(_page, _case)
        const row = rows(page).find(item => item.text === "Настройки")
        Theme.theme = "dark"
        compare(String(arrowOf(row).source), "qrc:/icons/arrow-forward-light.svg")
        Theme.theme = "light"
        compare(rows(page).find(item => item.text === "Настройки"), row)
        compare(String(arrowOf(row).source), "qrc:/icons/arrow-forward-dark.svg")
        compare(row.color, Theme.colorBackgroundBasic)
    }
}
