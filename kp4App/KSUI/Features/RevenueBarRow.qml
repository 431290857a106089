import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// One name of a revenue ranking: name and amount, a bar measured against the ranking's
// largest amount and, with the comparison on, the same for the previous period.
Column {
    id: _row

    property string title: ""
    // Kopecks as script numbers: exact far beyond the 32-bit range.
    property real amount: 0
    property real previousAmount: 0
    readonly property real percent: Comparison.percentOf(amount, previousAmount)
    property real ratio: 0
    property real previousRatio: 0
    property color barColor: Theme.colorBrand
    property string currency: "₽"
    property bool isComparisonVisible: false
    property string previousPeriodLabel: ""

    component RatioBar: Rectangle {
        id: _track

        property real ratio: 0
        property color fillColor: Theme.colorBrand
        // A ratio that is not a number (a measure of 0 upstream) draws no fill.
        readonly property real fillWidth: Number.isFinite(ratio) ? width * Math.min(1, Math.max(0, ratio)) : 0

        height: DpiSettings.scaling(6)
        radius: height / 2
        color: Theme.colorTextDisable

        Rectangle {
            width: _track.fillWidth
            height: _track.height
            radius: _track.radius
            visible: width > 0
            color: _track.fillColor
        }
    }

    component SmallCaption: Label {
        width: parent ? parent.width : 0
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(10)
        font.weight: Font.Normal
    }

    spacing: DpiSettings.scaling(6)

    Item {
        width: _row.width
        height: DpiSettings.scaling(20)

        Label {
            objectName: "title"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - _amount.width - DpiSettings.scaling(8))
            elide: Text.ElideRight
            text: _row.title
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
            font.weight: Font.Normal
        }

        MoneyLabel {
            id: _amount

            objectName: "amount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            amount: _row.amount
            currency: _row.currency
            pixelSize: DpiSettings.scaling(14)
        }
    }

    ComparisonLine {
        objectName: "comparison"
        width: _row.width
        visible: _row.isComparisonVisible
        percent: _row.percent
        previousPeriodLabel: _row.previousPeriodLabel
        previousText: Utils.formatMoney(_row.previousAmount)
        currency: _row.currency
    }

    RatioBar {
        objectName: "currentBar"
        width: _row.width
        ratio: _row.ratio
        fillColor: _row.barColor
    }

    SmallCaption {
        visible: _row.isComparisonVisible
        text: qsTr("Текущий")
    }

    RatioBar {
        objectName: "previousBar"
        width: _row.width
        visible: _row.isComparisonVisible
        ratio: _row.previousRatio
        fillColor: _row.barColor
    }

    SmallCaption {
        visible: _row.isComparisonVisible
        text: _row.previousPeriodLabel
    }
}
