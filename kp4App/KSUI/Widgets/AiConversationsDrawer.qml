pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The owner's conversations with the assistant, the shown one highlighted: a tap switches to
// a conversation, the cross deletes one, "Новый диалог" starts one. Only emits; the window
// calls the controller, and the rows follow its list.
Drawer {
    id: _root

    required property var conversationsModel
    property string currentConversationId: ""
    // The last refresh of the list brought none: said, rather than an empty list.
    property bool loadFailed: false

    signal conversationClicked(string conversationId)
    signal deleteClicked(string conversationId)
    signal newConversationClicked

    function crossIcon() {
        return Theme.isDark ? "qrc:/icons/cross-bold-white.svg" : "qrc:/icons/cross-bold-gray.svg"
    }

    // The moment comes read by the list model; an unreadable one leaves the line empty.
    function timeText(moment) {
        return moment instanceof Date && !isNaN(moment.getTime()) ? Qt.formatDateTime(moment, "dd.MM.yy hh:mm") : ""
    }

    edge: Qt.BottomEdge
    dragMargin: 0
    padding: 0
    height: (parent ? parent.height : 0) * 0.8

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)
    }

    Item {
        id: _content

        anchors.fill: parent

        Item {
            id: _header

            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(20)
            width: _content.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(24)

            Label {
                width: _header.width - DpiSettings.scaling(32)
                height: _header.height
                verticalAlignment: Text.AlignBottom
                text: qsTr("Диалоги")
                textFormat: Text.PlainText
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.fontScaling(18)
                font.weight: Font.DemiBold
            }

            ImageButton {
                objectName: "drawerCross"
                x: _header.width - width
                type: "clear"
                size: "xxs"
                source: _root.crossIcon()
                onClicked: _root.close()
            }
        }

        TextButton {
            id: _newButton

            objectName: "newConversationButton"
            x: DpiSettings.scaling(16)
            y: _header.y + _header.height + DpiSettings.scaling(16)
            width: _content.width - DpiSettings.scaling(32)
            text: qsTr("Новый диалог")
            type: "primary"
            size: "m"
            onClicked: {
                _root.newConversationClicked()
                _root.close()
            }
        }

        ListView {
            id: _list

            objectName: "conversationsList"
            x: DpiSettings.scaling(16)
            y: _newButton.y + _newButton.height + DpiSettings.scaling(16)
            width: _content.width - DpiSettings.scaling(32)
            height: Math.max(0, _content.height - y - DpiSettings.scaling(24))
            spacing: DpiSettings.scaling(8)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: _root.conversationsModel

            delegate: Rectangle {
                id: _row

                required property string conversationId
                required property string title
                required property var updatedMoment
                readonly property bool isCurrent: _row.conversationId === _root.currentConversationId

                objectName: "conversationRow"
                width: _list.width
                height: DpiSettings.scaling(56)
                radius: DpiSettings.scaling(12)
                color: _row.isCurrent ? Theme.colorSelected : Theme.colorBackgroundSecondary

                Column {
                    x: DpiSettings.scaling(12)
                    anchors.verticalCenter: parent.verticalCenter
                    width: _row.width - DpiSettings.scaling(64)
                    spacing: DpiSettings.scaling(2)

                    Label {
                        objectName: "conversationTitle"
                        width: parent.width
                        text: _row.title !== "" ? _row.title : qsTr("Без названия")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.fontScaling(15)
                    }

                    Label {
                        objectName: "conversationTime"
                        width: parent.width
                        text: _root.timeText(_row.updatedMoment)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.fontScaling(12)
                    }
                }

                MouseArea {
                    objectName: "conversationTap"
                    width: _row.width - DpiSettings.scaling(48)
                    height: _row.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        _root.conversationClicked(_row.conversationId)
                        _root.close()
                    }
                }

                ImageButton {
                    objectName: "deleteCross"
                    x: _row.width - width - DpiSettings.scaling(8)
                    anchors.verticalCenter: parent.verticalCenter
                    type: "clear"
                    size: "xs"
                    source: _root.crossIcon()
                    onClicked: _root.deleteClicked(_row.conversationId)
                }
            }
        }

        Label {
            objectName: "loadFailedText"
            x: _list.x + DpiSettings.scaling(16)
            y: _list.y + (_list.height - height) / 2
            width: _list.width - DpiSettings.scaling(32)
            visible: _root.loadFailed && _list.count === 0
            text: qsTr("Не удалось загрузить диалоги. Попробуйте позже.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(14)
        }
    }
}
