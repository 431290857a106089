import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"
import "../Shared/comparison.js" as Comparison

// One figure row: icon, caption and value, and under them, while the comparison is on, how
// the value compares with the previous period. Hiding the row folds it away rather than
// leaving a gap, so a column of rows closes up smoothly.
Rectangle {
    id: _root

    property string currency: "₽"
    property string imageSource: ""
    property bool isComparisonVisible: false
    property bool isMoney: false
    property bool isVisisble: true
    property string previousPeriodLabel: ""
    property var previousValue: null
    property string text: ""
    property var value: null

    readonly property bool showComparison: isComparisonVisible
    readonly property int percent: showComparison ? Comparison.percentOf(value, previousValue) : 0

    function _shown(amount) {
        if (isMoney)
            return Utils.formatMoney(amount)
        return amount === null || amount === undefined ? "" : String(amount)
    }

    height: !isVisisble ? 0 : showComparison ? DpiSettings.scaling(64) : DpiSettings.scaling(44)
    opacity: isVisisble ? 1 : 0
    // Once folded away the row leaves the column's spacing too.
    visible: height > 0
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic
    clip: true

    Behavior on height {
        NumberAnimation {
            duration: 200
            easing.type: Easing.OutCubic
        }
    }

    Behavior on opacity {
        NumberAnimation {
            duration: 150
        }
    }

    Column {
        id: _column

        x: DpiSettings.scaling(8)
        y: _root.showComparison ? DpiSettings.scaling(12) : (_root.height - _firstLine.height) / 2
        width: _root.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(6)

        Item {
            id: _firstLine

            width: parent.width
            height: DpiSettings.scaling(20)

            Image {
                x: DpiSettings.scaling(8)
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                sourceSize.width: width
                sourceSize.height: height
                source: _root.imageSource
            }

            Label {
                x: DpiSettings.scaling(36)
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - x - _valueGroup.width - DpiSettings.scaling(8))
                text: _root.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(14)
                font.weight: Font.Normal
            }

            Row {
                id: _valueGroup

                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(8)
                anchors.verticalCenter: parent.verticalCenter

                Label {
                    objectName: "value"
                    rightPadding: _root.isMoney ? DpiSettings.scaling(8) : 0
                    text: _root._shown(_root.value)
                    textFormat: Text.PlainText
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.scaling(14)
                    font.weight: Font.DemiBold
                }

                Label {
                    text: _root.currency
                    textFormat: Text.PlainText
                    visible: _root.isMoney
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.scaling(14)
                    font.weight: Font.DemiBold
                }
            }
        }

        ComparisonLine {
            objectName: "comparisonLine"
            x: DpiSettings.scaling(8)
            width: parent.width - DpiSettings.scaling(16)
            visible: _root.showComparison
            percent: _root.percent
            previousPeriodLabel: _root.previousPeriodLabel
            previousText: _root._shown(_root.previousValue)
            currency: _root.isMoney ? _root.currency : ""
        }
    }
}
