import QtQuick
import QtQuick.Controls
import "../Shared"

// Push button: a label between two optional icons on a rounded background. `type` picks the
// colours and `size` the measures; each is a state group of its own.
Rectangle {
    id: _root

    property string text: qsTr("Button")
    property string type: "primary"
    property string size: "l"
    property string beforeIcon: ""
    property string afterIcon: ""

    property color enabledColor: Theme.colorBrand
    property color pressedColor: Theme.colorBrandDark
    property color disabledColor: Theme.colorBackgroundAdditive
    property color enabledTextColor: Theme.colorTextPrimary
    property color pressedTextColor: Theme.colorTextPrimary
    property color disabledTextColor: Theme.colorTextDisable
    property color enabledBorderColor: Theme.colorBrand
    property color disabledBorderColor: "#717171"

    property string fontFamily: "Onest"
    property int fontWeight: 700
    property int iconSize: DpiSettings.scaling(24)
    property int margin: DpiSettings.scaling(24)
    property int pixelSize: DpiSettings.scaling(18)
    property int spacing: DpiSettings.scaling(12)
    readonly property real contentWidth: 2 * margin + _row.width

    readonly property bool _pressed: _mouseArea.pressed && _mouseArea.containsMouse
    readonly property color _textColor: !enabled ? disabledTextColor : _pressed ? pressedTextColor : enabledTextColor

    signal clicked

    width: contentWidth
    radius: DpiSettings.scaling(12)
    color: !enabled ? disabledColor : _pressed ? pressedColor : enabledColor
    border.width: 0
    border.color: enabled ? enabledBorderColor : disabledBorderColor
    activeFocusOnTab: true

    component IconCell: Item {
        id: _cell

        property string source
        property int side
        property color tint

        width: side
        height: side
        visible: source !== ""

        // Loaded by its URL only for a cell that shows an icon: a button with a bare label
        // makes no shader effect at start.
        Loader {
            anchors.fill: parent
            active: _cell.source !== ""
            source: "TintedIcon.qml"
            onLoaded: {
                item.source = Qt.binding(() => _cell.source)
                item.tint = Qt.binding(() => _cell.tint)
            }
        }
    }

    Row {
        id: _row

        x: _root.width / 2 - width / 2
        y: _root.height / 2 - height / 2
        spacing: _root.spacing

        IconCell {
            y: _row.height / 2 - height / 2
            side: _root.iconSize
            source: _root.beforeIcon
            tint: _root._textColor
        }

        Label {
            text: _root.text
            textFormat: Text.PlainText
            font.family: _root.fontFamily
            font.pixelSize: _root.pixelSize
            font.weight: _root.fontWeight
            color: _root._textColor
        }

        IconCell {
            y: _row.height / 2 - height / 2
            side: _root.iconSize
            source: _root.afterIcon
            tint: _root._textColor
        }
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _root.forceActiveFocus()
            _root.clicked()
        }
    }

    StateGroup {
        state: _root.type
        states: [
            State {
                name: "primary"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBrand
                    pressedColor: Theme.colorBrandDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "secondary"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorGreen
                    pressedColor: Theme.colorGreenDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                // The pressed fill is the brand colour, so the pressed label turns white
                // like that of "stroke" instead of vanishing into the fill.
                name: "ghost"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBackgroundSecondary
                    pressedColor: Theme.colorBrand
                    disabledColor: "#EBEDF4"
                    enabledTextColor: Theme.colorBrand
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "stroke"

                PropertyChanges {
                    target: _root
                    enabledColor: "transparent"
                    pressedColor: Theme.colorBrand
                    disabledColor: "transparent"
                    enabledTextColor: Theme.colorBrand
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorBackgroundAdditive
                    enabledBorderColor: Theme.colorBrand
                    disabledBorderColor: Theme.colorBackgroundAdditive
                    border.width: 1
                }
            },
            State {
                name: "clear-white"

                PropertyChanges {
                    target: _root
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                    enabledTextColor: Theme.colorTextSecondary
                    pressedTextColor: Theme.colorTextSecondary
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "clear"

                PropertyChanges {
                    target: _root
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                    enabledTextColor: Theme.colorBrand
                    pressedTextColor: Theme.colorBrandDark
                    disabledTextColor: "#404040"
                }
            },
            State {
                name: "attention"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorRed
                    pressedColor: Theme.colorRedDark
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                    enabledBorderColor: "transparent"
                    disabledBorderColor: "transparent"
                }
            },
            State {
                name: "attention-stroke"

                PropertyChanges {
                    target: _root
                    enabledColor: "transparent"
                    pressedColor: Theme.colorRed
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorRed
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                    enabledBorderColor: Theme.colorRed
                    disabledBorderColor: Theme.colorBackgroundAdditive
                    border.width: 1
                }
            },
            State {
                name: "system"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBackgroundSecondary
                    pressedColor: Theme.colorBackgroundAdditive
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextPrimary
                    pressedTextColor: Theme.colorTextPrimary
                    disabledTextColor: Theme.colorTextDisable
                }
            },
            State {
                name: "table"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBackgroundAdditive
                    pressedColor: Theme.colorBackgroundSecondary
                    disabledColor: Theme.colorBackgroundAdditive
                    enabledTextColor: Theme.colorTextButton
                    pressedTextColor: Theme.colorTextButton
                    disabledTextColor: Theme.colorTextDisable
                }
            }
        ]
    }

    StateGroup {
        state: _root.size
        states: [
            State {
                name: "l"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(56)
                    iconSize: DpiSettings.scaling(24)
                    margin: DpiSettings.scaling(24)
                    pixelSize: DpiSettings.scaling(18)
                    spacing: DpiSettings.scaling(12)
                }
            },
            State {
                name: "m"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(48)
                    iconSize: DpiSettings.scaling(20)
                    margin: DpiSettings.scaling(20)
                    pixelSize: DpiSettings.scaling(16)
                    spacing: DpiSettings.scaling(12)
                }
            },
            State {
                name: "s"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(40)
                    iconSize: DpiSettings.scaling(18)
                    margin: DpiSettings.scaling(16)
                    pixelSize: DpiSettings.scaling(14)
                    spacing: DpiSettings.scaling(8)
                }
            },
            State {
                name: "xs"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(32)
                    iconSize: DpiSettings.scaling(16)
                    margin: DpiSettings.scaling(12)
                    pixelSize: DpiSettings.scaling(12)
                    spacing: DpiSettings.scaling(8)
                }
            }
        ]
    }
}
