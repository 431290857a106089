import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Column header of the goods list; "Товар" and "Кол-во" change the ordering.
Rectangle {
    id: _root

    property string currency: "₽"

    signal nameClicked
    signal amountClicked

    color: Theme.colorBackgroundSecondary

    Row {
        id: _row

        x: DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(24)
        height: _root.height

        Item {
            width: _row.width * 0.45
            height: DpiSettings.scaling(20)
            anchors.verticalCenter: parent.verticalCenter

            Row {
                height: parent.height
                spacing: DpiSettings.scaling(4)

                Label {
                    width: implicitWidth
                    height: parent.height
                    leftPadding: DpiSettings.scaling(8)
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("Товар")
                    textFormat: Text.PlainText
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.scaling(14)
                }

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(12)
                    height: DpiSettings.scaling(12)
                    sourceSize.width: width
                    sourceSize.height: height
                    source: "qrc:/icons/arrows-up-down-gray.svg"
                }
            }

            MouseArea {
                objectName: "nameCell"
                width: DpiSettings.scaling(70)
                height: DpiSettings.scaling(20)
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.nameClicked()
            }
        }

        Item {
            width: _row.width * 0.228
            height: DpiSettings.scaling(20)
            anchors.verticalCenter: parent.verticalCenter

            Row {
                anchors.centerIn: parent
                height: parent.height
                spacing: DpiSettings.scaling(4)

                Label {
                    width: implicitWidth
                    height: parent.height
                    leftPadding: DpiSettings.scaling(9)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("Кол-во")
                    textFormat: Text.PlainText
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.scaling(14)
                }

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(12)
                    height: DpiSettings.scaling(12)
                    sourceSize.width: width
                    sourceSize.height: height
                    source: "qrc:/icons/arrows-up-down-gray.svg"
                }
            }

            MouseArea {
                objectName: "amountCell"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.amountClicked()
            }
        }

        Label {
            width: _row.width * 0.321
            height: DpiSettings.scaling(28)
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: DpiSettings.scaling(15)
            rightPadding: DpiSettings.scaling(14)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: qsTr("Сумма, %1").arg(_root.currency)
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(14)
        }
    }
}
