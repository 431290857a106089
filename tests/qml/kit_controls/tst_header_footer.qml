import QtQuick
import QtTest
import kp4App

TestCase {
    id: _case

    name: "HeaderAndFooter"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _header

        Header {
            width: 375
            pageName: "Заказ №15"
        }
    }

    Component {
        id: _footer

        Item {
            property alias footer: _inner

            width: 375
            height: 300

            SupportFooter {
                id: _inner

                supportPhone: "8 800 000-00-00"
                supportUrl: "help.example.net"
                appVersion: "1.2.0-154"
            }
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function badgeOf(header) {
        return header.children[0].children[2]
    }

    function test_badgeVisibility_data() {
        return [
            { tag: "zero", count: 0, visible: false },
            { tag: "some", count: 7, visible: true },
            { tag: "negative", count: -2, visible: true },
            { tag: "three digits", count: 120, visible: true }
        ]
    }

    function test_badgeVisibility(data) {
        const header = createTemporaryObject(_header, _case, { notificationsCount: data.count })
        const badge = badgeOf(header)
        compare(badge.visible, data.visible)
        compare(badge.text, String(data.count))
        compare(badge.width, 24)
        compare(badge.height, 20)
    }

    function test_titleKeepsItsWidth() {
        const header = createTemporaryObject(_header, _case)
        const title = header.children[0].children[1]
        compare(title.width, 375 - 16 - 80)
        header.notificationsCount = 3
        compare(title.width, 375 - 16 - 80)
        compare(header.height, 48)
        compare(String(header.color), "#252525")
    }

    function test_titleIsPlainText() {
        const header = createTemporaryObject(_header, _case, { pageName: "x" })
        const title = header.children[0].children[1]
        const plain = title.contentWidth
        header.pageName = "<i>x</i>"
        verify(title.contentWidth > plain)
    }

    function test_backButton() {
        const header = createTemporaryObject(_header, _case)
        const back = header.children[0].children[0]
        const clicked = spyOn(header, "backClicked")
        compare(back.width, 32)
        compare(String(back.color), "#00000000")
        mousePress(back)
        compare(String(back.color), "#00000000")
        mouseRelease(back)
        compare(clicked.count, 1)
    }

    function test_optionLine_data() {
        return [
            { tag: "text", option: "Политика конфиденциальности", shown: true },
            { tag: "empty", option: "", shown: false },
            { tag: "blanks", option: "   ", shown: false }
        ]
    }

    function test_optionLine(data) {
        const holder = createTemporaryObject(_footer, _case)
        const footer = holder.footer
        footer.optionText = data.option
        compare(footer.children[1].visible, data.shown)
        compare(footer.children[2].visible, data.shown)
        compare(footer.children[3].text, "Версия приложения 1.2.0-154")
        compare(footer.width, 375 - 32)
    }

    function test_footerSignals() {
        const holder = createTemporaryObject(_footer, _case)
        const footer = holder.footer
        footer.optionText = "Политика конфиденциальности"
        const phone = spyOn(footer, "phoneClicked")
        const url = spyOn(footer, "urlClicked")
        const option = spyOn(footer, "optionTextClicked")
        waitForRendering(footer)
        const buttons = footer.children[0]
        mouseClick(buttons.children[0])
        mouseClick(buttons.children[2])
        mouseClick(footer.children[1])
        compare(phone.count, 1)
        compare(url.count, 1)
        compare(option.count, 1)
    }

    function test_emptyVersion() {
        const holder = createTemporaryObject(_footer, _case)
        holder.footer.appVersion = ""
        compare(holder.footer.children[3].text, "Версия приложения ")
    }
}
