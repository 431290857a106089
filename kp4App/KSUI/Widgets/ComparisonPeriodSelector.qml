pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"
import "../UIKit"

// The comparison periods as chips. The selector keeps no choice of its own: a chip shows as
// chosen only while the host says the comparison is on with that name, and taps only ask.
Row {
    id: _root

    property bool isComparisonVisible: false
    property var periodNames: [qsTr("День"), qsTr("Неделя"), qsTr("Месяц"), qsTr("Год")]
    property string selectedPeriodName: ""

    readonly property real _chipWidth: periodNames.length > 0 ? (width - _icon.width - spacing * periodNames.length) / periodNames.length : 0

    signal comparisonPeriodSelected(string periodName)
    signal comparisonDisabled

    height: visible ? DpiSettings.scaling(28) : 0
    spacing: DpiSettings.scaling(2)

    Rectangle {
        id: _icon

        width: DpiSettings.scaling(28)
        height: DpiSettings.scaling(28)
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundBasic

        Image {
            anchors.centerIn: parent
            width: DpiSettings.scaling(14)
            height: DpiSettings.scaling(14)
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            rotation: 90
            mipmap: true
            source: "qrc:/icons/arrows-up-down-gray.svg"
        }
    }

    Repeater {
        model: _root.periodNames

        KPFilterChip {
            id: _chip

            required property string modelData

            width: _root._chipWidth
            height: DpiSettings.scaling(28)
            text: _chip.modelData
            isSelected: _root.isComparisonVisible && _root.selectedPeriodName === _chip.modelData
            onClicked: _chip.isSelected ? _root.comparisonDisabled() : _root.comparisonPeriodSelected(_chip.modelData)
        }
    }
}
