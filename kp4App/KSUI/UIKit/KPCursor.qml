import QtQuick

// The caret of KPTextInput: shown at once when the field gains focus, then blinking.
Rectangle {
    id: _root

    property bool cursorVisible: false
    property bool isError: false

    width: 1
    height: 12
    color: isError ? Theme.colorRed : Theme.colorBrand
    visible: false

    SequentialAnimation {
        running: _root.cursorVisible
        loops: Animation.Infinite
        onStopped: _root.visible = false

        PropertyAction {
            target: _root
            property: "visible"
            value: true
        }

        PauseAnimation {
            duration: 600
        }

        PropertyAction {
            target: _root
            property: "visible"
            value: false
        }

        PauseAnimation {
            duration: 600
        }
    }
}
