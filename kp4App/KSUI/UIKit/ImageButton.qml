import QtQuick
import "../Shared"

// Square icon button. The icon is drawn in the colours of its file: callers pick the file
// that suits the theme. `points` above 0 puts a red dot on the icon's top right corner.
Rectangle {
    id: _root

    required property string source
    property string type: ""
    property string size: "m"
    property color enabledColor: Theme.colorBackgroundPrimary
    property color pressedColor: Theme.colorBackgroundSecondary
    property color disabledColor: Theme.colorBackgroundAdditive
    property real imageWidth: 0
    property real imageHeight: 0
    property int points: 0
    property int cursorShape: Qt.PointingHandCursor

    readonly property bool _pressed: _mouseArea.pressed && _mouseArea.containsMouse

    signal clicked(var mouse)

    radius: DpiSettings.scaling(8)
    color: !enabled ? disabledColor : _pressed ? pressedColor : enabledColor

    Image {
        id: _icon

        x: _root.width / 2 - width / 2
        y: _root.height / 2 - height / 2
        width: _root.imageWidth
        height: _root.imageHeight
        source: _root.source
        sourceSize.width: Math.max(1, width)
        sourceSize.height: Math.max(1, height)
        fillMode: Image.PreserveAspectFit
        antialiasing: true
        smooth: true
        mipmap: true
        autoTransform: true

        KPNotifyDot {
            x: _icon.width - DpiSettings.scaling(7)
            y: -DpiSettings.scaling(10)
            z: 50
            type: "dot"
            points: _root.points
        }
    }

    MouseArea {
        id: _mouseArea

        width: _root.width
        height: _root.height
        cursorShape: _root.cursorShape
        onClicked: mouse => _root.clicked(mouse)
    }

    StateGroup {
        state: _root.type
        states: [
            State {
                name: "primary"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBackgroundPrimary
                    pressedColor: Theme.colorBackgroundSecondary
                    disabledColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "secondary"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBackgroundSecondary
                    pressedColor: Theme.colorBackgroundPrimary
                    disabledColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "brand"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBrand
                    pressedColor: Theme.colorBackgroundPrimary
                    disabledColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "custom"

                PropertyChanges {
                    target: _root
                    enabledColor: Theme.colorBackgroundBasic
                    pressedColor: Theme.colorBackgroundPrimary
                    disabledColor: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "clear"

                PropertyChanges {
                    target: _root
                    enabledColor: "transparent"
                    pressedColor: "transparent"
                    disabledColor: "transparent"
                }
            }
        ]
    }

    StateGroup {
        state: _root.size
        states: [
            State {
                name: "xl"

                PropertyChanges {
                    target: _root
                    width: DpiSettings.scaling(64)
                    height: DpiSettings.scaling(64)
                    imageWidth: DpiSettings.scaling(24)
                    imageHeight: DpiSettings.scaling(24)
                }
            },
            State {
                name: "l"

                PropertyChanges {
                    target: _root
                    width: DpiSettings.scaling(56)
                    height: DpiSettings.scaling(56)
                }
            },
            State {
                name: "m"

                PropertyChanges {
                    target: _root
                    width: DpiSettings.scaling(48)
                    height: DpiSettings.scaling(48)
                }
            },
            State {
                name: "s"

                PropertyChanges {
                    target: _root
                    width: DpiSettings.scaling(40)
                    height: DpiSettings.scaling(40)
                    imageWidth: DpiSettings.scaling(20)
                    imageHeight: DpiSettings.scaling(20)
                }
            },
            State {
                name: "xs"

                PropertyChanges {
                    target: _root
                    width: DpiSettings.scaling(32)
                    height: DpiSettings.scaling(32)
                    imageWidth: DpiSettings.scaling(20)
                    imageHeight: DpiSettings.scaling(20)
                }
            },
            State {
                name: "xxs"

                PropertyChanges {
                    target: _root
                    width: DpiSettings.scaling(28)
                    height: DpiSettings.scaling(28)
                    imageWidth: DpiSettings.scaling(16)
                    imageHeight: DpiSettings.scaling(16)
                }
            }
        ]
    }
}
