import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Widgets"
import "../Entities"

// The shifts to tick, with "Сбросить" and "Выбрать" under them. A tick goes straight into the
// shift model; the count that enables the buttons comes back from it, hidden rows included.
Item {
    id: _root

    property var shiftsModel
    property int selectedCount: 0

    signal clearSelectedShiftCliked
    signal showClicked

    ListView {
        id: _list

        objectName: "shiftList"
        x: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        height: Math.max(0, _root.height - DpiSettings.scaling(110))
        clip: true
        spacing: DpiSettings.scaling(15)
        boundsBehavior: Flickable.StopAtBounds
        model: _root.shiftsModel

        delegate: Item {
            id: _row

            required property var model

            width: ListView.view.width
            height: DpiSettings.scaling(50)

            Column {
                id: _text

                x: DpiSettings.scaling(8)
                y: (_row.height - height) / 2
                width: _row.width - DpiSettings.scaling(48)
                height: DpiSettings.scaling(40)
                spacing: DpiSettings.scaling(2)

                ShiftTitle {
                    objectName: "shiftTitle"
                    width: _text.width
                    height: DpiSettings.scaling(22)
                    title: _row.model.nameStringRole
                    revenue: _row.model.revenueRole
                }

                Row {
                    width: _text.width
                    height: DpiSettings.scaling(16)
                    spacing: DpiSettings.scaling(4)

                    Label {
                        objectName: "shiftPoint"
                        width: Math.max(0, Math.min(implicitWidth, _text.width - _badge.width - DpiSettings.scaling(4)))
                        height: parent.height
                        text: _row.model.pointNameRole
                        textFormat: Text.PlainText
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.fontScaling(12)
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }

                    KPBadge {
                        id: _badge

                        objectName: "shiftBadge"
                        y: (parent.height - height) / 2
                        size: "s"
                        text: _row.model.isClosedRole ? qsTr("Закрыта") : qsTr("Открыта")
                        type: _row.model.isClosedRole ? "attention" : "secondary"
                    }
                }
            }

            KPCheckBox {
                objectName: "shiftCheck"
                x: _row.width - width - DpiSettings.scaling(8)
                y: (_row.height - height) / 2
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                padding: 0
                focusPolicy: Qt.NoFocus
                checked: _row.model.isSelectedRole
            }

            // Above the check box: the tick changes only through the model.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _row.model.isSelectedRole = !_row.model.isSelectedRole
            }
        }
    }

    DrawerButtonRow {
        x: DpiSettings.scaling(16)
        y: _root.height - height - DpiSettings.scaling(36)
        width: _root.width - DpiSettings.scaling(32)
        buttonsEnabled: _root.selectedCount > 0
        onResetClicked: _root.clearSelectedShiftCliked()
        onAcceptClicked: _root.showClicked()
    }
}
