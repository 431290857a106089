pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"

// One generated report as the assistant holds it: the partial-data warning, the summary, the
// blocks and "Обсудить с ИИ" when the report offers a prompt. Only reads the controller; the
// window acts on the signals.
Rectangle {
    id: _root

    readonly property var chat: AppCore.aiChat
    readonly property var report: _root.chat ? _root.chat.openedReport : ({})
    readonly property bool hasReport: !!_root.report && _root.report.id !== undefined
    readonly property string pageName: "aiReportPage"
    readonly property bool isPartial: _root.hasReport && _root.report.status === "partial"
    readonly property string summaryText: _root.hasReport ? _root.textOf(_root.report.summary) : ""
    readonly property string discussPrompt: _root.hasReport ? _root.textOf(_root.report.discussPrompt) : ""
    readonly property var reportBlocks: _root.hasReport && Array.isArray(_root.report.blocks) ? _root.report.blocks : []
    readonly property bool loading: !!_root.chat && _root.chat.reportsLoading

    signal backClicked
    signal discussClicked

    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    color: Theme.colorBackgroundMain

    Header {
        id: _header

        width: _root.width
        pageName: _root.hasReport ? _root.textOf(_root.report.title) : qsTr("Отчёт")
        onBackClicked: _root.backClicked()
    }

    Flickable {
        id: _content

        objectName: "reportContent"
        x: DpiSettings.scaling(16)
        y: _header.height + DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        height: (_discuss.visible ? _discuss.y : _root.height) - DpiSettings.scaling(12) - y
        visible: _root.hasReport
        contentWidth: width
        contentHeight: _column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: _column

            width: _content.width
            spacing: DpiSettings.scaling(12)

            Rectangle {
                objectName: "partialWarning"
                width: _column.width
                height: _warningText.height + DpiSettings.scaling(20)
                visible: _root.isPartial
                radius: DpiSettings.scaling(12)
                color: Theme.colorOrangeLightest

                Label {
                    id: _warningText

                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(10)
                    width: parent.width - DpiSettings.scaling(24)
                    text: qsTr("Данные собраны частично — часть источников не ответила.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Theme.colorTextDark
                    font.pixelSize: DpiSettings.fontScaling(13)
                }
            }

            Label {
                objectName: "reportSummary"
                width: _column.width
                visible: _root.summaryText !== ""
                text: _root.summaryText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.fontScaling(14)
            }

            Repeater {
                model: _root.reportBlocks

                delegate: AiReportBlock {
                    required property var modelData

                    width: _column.width
                    block: modelData
                }
            }

            Item {
                width: _column.width
                height: DpiSettings.scaling(4)
            }
        }
    }

    TextButton {
        id: _discuss

        objectName: "discussButton"
        x: DpiSettings.scaling(16)
        y: _root.height - height - DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        visible: _root.hasReport && _root.discussPrompt !== ""
        text: qsTr("Обсудить с ИИ")
        type: "primary"
        size: "m"
        onClicked: _root.discussClicked()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: _root.loading
        visible: _root.loading
    }
}
