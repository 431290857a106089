import QtQuick
import QtTest
import kp4Lib
import kp4Test
import "../shellflows"

// A flow case with the saved accounts the account tests use and the parts of the account pages
// they act on.
FlowCase {
    readonly property var cafe: ({ "domain": "cafe", "username": "owner@cafe.test", "password": "secret" })
    readonly property var bistro: ({ "domain": "bistro", "username": "chef@bistro.test", "password": "other-secret" })
    readonly property var refusedBar: ({ "domain": "bar", "username": "owner@bar.test", "password": "wrong" })
    // Guards the add-domain page: it reads null once the page is destroyed.
    property Item trackedPage: null

    function accountPageOf(app) {
        const mainPage = signIn(app)
        mainPage.accountClicked()
        compare(app.stack.depth, 2)
        tryVerify(() => !app.stack.busy, Waits.hang)
        return app.stack.currentItem
    }

    function accountsPageOf(app) {
        accountPageOf(app).selectAccounts()
        compare(app.stack.depth, 3)
        tryVerify(() => !app.stack.busy, Waits.hang)
        return app.stack.currentItem
    }

    function button(page, text) {
        return parts.findItem(page, item => item.text === text && item.hasOwnProperty("beforeIcon") && item.visible)
    }

    function accountRows(page) {
        const rows = []
        parts.findItem(page, item => {
            if (item.hasOwnProperty("accountMail") && item.hasOwnProperty("isCurrent"))
                rows.push(item)
            return false
        })
        return rows
    }

    // The window's own dialog: it shows what a page that went with a sign-out had to say.
    function windowErrorDialog(app) {
        return parts.errorDialog(app.window) || parts.errorDialog(app.window.contentItem)
    }

    // No row anywhere in the window shows an account.
    function noAccountShown(app) {
        return accountRows(app.window.contentItem).every(row => row.accountName === "" && row.accountMail === "")
    }

    function byObjectName(page, name) {
        return parts.findItem(page, item => item.objectName === name)
    }
}
