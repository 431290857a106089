pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"

// The reports the AI service generated, in its order, under a header for each run of rows of
// one local day, with the unread and partial ones marked. The chat page refreshes the list;
// this page only shows it.
Rectangle {
    id: _root

    readonly property var chat: AppCore.aiChat
    readonly property string pageName: "aiReportsPage"
    readonly property bool loadFailed: !!_root.chat && _root.chat.reportsLoadFailed

    signal backClicked
    signal reportClicked(string reportId)

    // "yyyy-MM-dd" of a local day as the header over its rows. The numbers make the day through
    // the native day arithmetic, so it does not move with the time zone; a day that does not
    // exist (30 February) reads as no date.
    function sectionTitle(dateGroup) {
        const parts = String(dateGroup ?? "").split("-")
        if (parts.length !== 3 || !parts.every(part => /^\d+$/.test(part)))
            return ""
        const year = Number(parts[0])
        const date = PeriodDays.day(year, Number(parts[1]), Number(parts[2]))
        if (isNaN(date.getTime()))
            return ""
        const today = Utils.dateAtMidnight(0)
        if (PeriodDays.sameDay(date, today))
            return qsTr("Сегодня")
        if (PeriodDays.sameDay(date, Utils.dateAtMidnight(-1, today)))
            return qsTr("Вчера")
        const pattern = year === today.getFullYear() ? "d MMMM" : "d MMMM yyyy"
        return date.toLocaleString(Qt.locale("ru_RU"), pattern)
    }

    // The moment comes read by the reports model; an unreadable one gives no time.
    function timeText(moment) {
        return moment instanceof Date && !isNaN(moment.getTime()) ? Qt.formatDateTime(moment, "hh:mm") : ""
    }

    color: Theme.colorBackgroundMain

    Header {
        id: _header

        width: _root.width
        pageName: qsTr("Отчёты")
        onBackClicked: _root.backClicked()
    }

    ListView {
        id: _list

        objectName: "reportsList"
        x: DpiSettings.scaling(16)
        y: _header.height + DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        height: _root.height - y - DpiSettings.scaling(12)
        spacing: DpiSettings.scaling(8)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: _root.chat ? _root.chat.reports : null
        // Only for the attached section values: each row draws its own header, so that a
        // first row without a day still gets one.
        section.property: "dateGroup"
        section.criteria: ViewSection.FullString

        delegate: Column {
            id: _row

            required property int index
            required property string reportId
            required property string title
            required property var createdMoment
            required property string status
            required property bool unread
            required property string dateGroup
            readonly property bool startsSection: _row.index === 0 || _row.ListView.previousSection !== _row.ListView.section

            objectName: "reportRow"
            width: _list.width

            Item {
                objectName: "sectionHeader"
                width: _row.width
                height: DpiSettings.scaling(32)
                visible: _row.startsSection

                Label {
                    objectName: "sectionLabel"
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: DpiSettings.scaling(4)
                    width: parent.width
                    text: _root.sectionTitle(_row.dateGroup)
                    textFormat: Text.PlainText
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.fontScaling(13)
                    font.weight: Font.DemiBold
                }
            }

            Rectangle {
                id: _card

                objectName: "reportCard"
                width: _row.width
                height: _text.height + DpiSettings.scaling(24)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundSecondary

                Column {
                    id: _text

                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(12)
                    width: _card.width - DpiSettings.scaling(40)
                    spacing: DpiSettings.scaling(4)

                    Label {
                        objectName: "reportTitle"
                        width: _text.width
                        text: _row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.fontScaling(15)
                        font.weight: _row.unread ? Font.DemiBold : Font.Normal
                    }

                    Row {
                        spacing: DpiSettings.scaling(8)

                        Label {
                            objectName: "reportTime"
                            text: _root.timeText(_row.createdMoment)
                            textFormat: Text.PlainText
                            color: Theme.colorTextSecondary
                            font.pixelSize: DpiSettings.fontScaling(12)
                        }

                        Label {
                            objectName: "partialMark"
                            visible: _row.status === "partial"
                            text: qsTr("частично")
                            textFormat: Text.PlainText
                            color: Theme.colorOrange
                            font.pixelSize: DpiSettings.fontScaling(12)
                        }
                    }
                }

                Rectangle {
                    objectName: "unreadDot"
                    x: _card.width - width - DpiSettings.scaling(12)
                    y: DpiSettings.scaling(16)
                    width: DpiSettings.scaling(8)
                    height: width
                    radius: width / 2
                    visible: _row.unread
                    color: Theme.colorBrand
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _root.reportClicked(_row.reportId)
                }
            }
        }
    }

    Label {
        objectName: "emptyText"
        x: _list.x + DpiSettings.scaling(16)
        y: _list.y + (_list.height - height) / 2
        width: _list.width - DpiSettings.scaling(32)
        visible: _list.count === 0
        text: _root.loadFailed ? qsTr("Не удалось загрузить отчёты. Попробуйте позже.") : qsTr("Отчётов пока нет. Они появятся после включения на вашем тарифе — ежедневные сводки дня и еженедельные итоги.")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.fontScaling(14)
    }
}
