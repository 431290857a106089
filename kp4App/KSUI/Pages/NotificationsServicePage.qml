import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"
import "../Entities"

// The cash-register journal of the points' current shifts, newest first, one section per
// processing day. The chips only name the kinds of notifications; they filter nothing yet.
Page {
    id: _page

    property var model: [
        { "name": qsTr("Все") },
        { "name": qsTr("Транзакции") },
        { "name": qsTr("Смены") },
        { "name": qsTr("Бронирования") }
    ]

    signal backClicked

    // A processing day arrives as "yyyy-MM-dd" and is a local calendar day: read by its parts,
    // never as a UTC instant, so a zone west of Greenwich does not show the day before.
    function dayOf(text) {
        const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(text))
        const day = parts ? PeriodDays.day(Number(parts[1]), Number(parts[2]), Number(parts[3])) : null
        return day !== null && !isNaN(day.getTime()) ? day : null
    }

    function sectionTitle(text, today) {
        const day = dayOf(text)
        if (day === null)
            return ""
        const now = today === undefined ? new Date() : today
        const shown = day.toLocaleDateString(Qt.locale("ru_RU"), "dd MMMM")
        return PeriodDays.sameDay(day, now) ? qsTr("Сегодня, %1").arg(shown) : shown
    }

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    Header {
        width: _page.width
        pageName: qsTr("Уведомления")
        notificationsCount: 8
        onBackClicked: _page.backClicked()
    }

    ListView {
        id: _orderersStatusesView

        objectName: "chipsView"

        y: DpiSettings.scaling(108)
        width: _page.width
        height: DpiSettings.scaling(40)
        leftMargin: DpiSettings.scaling(8)
        rightMargin: DpiSettings.scaling(8)
        spacing: DpiSettings.scaling(2)
        orientation: ListView.Horizontal
        clip: true
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        model: _page.model

        delegate: KPChip {
            required property var modelData
            required property int index

            statusName: modelData.name
            onClicked: ListView.view.currentIndex = index
        }
    }

    ListView {
        id: _listView

        objectName: "transactionsView"
        x: DpiSettings.scaling(8)
        // The band between the chips and the list stays empty.
        y: DpiSettings.scaling(354)
        width: _page.width - DpiSettings.scaling(16)
        height: _page.height - y
        bottomMargin: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(8)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        model: AppCore.env.transactionModel
        section.property: "processedAtRole"
        // Section headers are made in a context of their own, where Qt 6.4 cannot create bound
        // components; the outer ids resolve through the document's context.
        section.delegate: Item {
            id: _sectionHeader

            required property string section

            width: _listView.width // qmllint disable unqualified
            height: DpiSettings.scaling(40)

            Label {
                y: DpiSettings.scaling(8)
                width: parent.width
                height: DpiSettings.scaling(20)
                verticalAlignment: Text.AlignVCenter
                text: _page.sectionTitle(_sectionHeader.section) // qmllint disable unqualified
                textFormat: Text.PlainText
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(14)
                font.weight: Font.Normal
            }
        }

        delegate: TransactionDelegate {
            required property string typeRole
            required property string nameRole
            required property int amountRole
            required property string commentRole
            required property var createdAtRole

            width: ListView.view.width
            type: typeRole
            name: nameRole
            value: amountRole
            comment: commentRole
            date: createdAtRole
            currency: AppCore.env.currency
        }
    }
}
