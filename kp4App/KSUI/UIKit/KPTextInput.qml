import QtQuick
import QtQuick.Controls
import "../Shared"

// Single-line text field with an optional header above, icons or a short text inside and an
// error line below. The component is as high as its size says; a shown header or footer
// reaches below that height.
Column {
    id: _root

    property alias text: _field.text
    property alias placeholderText: _field.placeholderText
    property string headerText: ""
    property color headerTextColor: Theme.colorTextSecondary
    property alias headerLabel: _header
    property string footerText: ""
    property bool isError: false
    property string beforeIcon: ""
    property string afterIcon: ""
    property string afterText: ""
    property color backgroundColor: Theme.colorBackgroundSecondary
    property int radius: DpiSettings.scaling(8)
    property real fieldHeight: DpiSettings.scaling(56)
    property string size: "l"
    property int iconSize: DpiSettings.scaling(24)
    property int iconPadding: DpiSettings.scaling(16)
    property int textSize: DpiSettings.scaling(18)
    property alias echoMode: _field.echoMode
    property alias inputMask: _field.inputMask
    readonly property bool isEmpty: text.trim() === ""
    property alias textField: _field

    signal beforeIconClicked
    signal afterIconClicked
    // Only what the owner types, not a text set from outside.
    signal textEdited

    function reset() {
        _field.clear()
    }

    width: DpiSettings.scaling(289)
    height: DpiSettings.scaling(56)
    spacing: 0

    Label {
        id: _header

        width: _root.width
        height: _root.headerText.trim() !== "" ? DpiSettings.scaling(24) : 0
        text: _root.headerText
        textFormat: Text.PlainText
        color: _root.headerTextColor
        font.pixelSize: DpiSettings.scaling(14)
        elide: Text.ElideMiddle
        verticalAlignment: Text.AlignVCenter
    }

    TextField {
        id: _field

        width: _root.width
        height: _root.fieldHeight
        color: Theme.colorTextPrimary
        font.pixelSize: _root.textSize
        verticalAlignment: TextInput.AlignVCenter
        leftPadding: _root.beforeIcon !== "" ? DpiSettings.scaling(52) : DpiSettings.scaling(16)
        rightPadding: _root.afterIcon !== "" || _root.afterText !== "" ? DpiSettings.scaling(52) : DpiSettings.scaling(16)
        placeholderTextColor: Theme.colorTextSecondary
        selectedTextColor: Theme.colorTextPrimary
        selectionColor: Qt.rgba(Theme.colorBrand.r, Theme.colorBrand.g, Theme.colorBrand.b, 0.2)
        onTextEdited: _root.textEdited()
        // Masked text is a secret: keep it out of predictions and input-method memory.
        inputMethodHints: echoMode === TextInput.Password || echoMode === TextInput.PasswordEchoOnEdit ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText | Qt.ImhNoAutoUppercase : Qt.ImhNone

        // The field creates this component in a context of its own, where Qt 6.4 cannot create
        // bound components; the outer ids resolve through the document's context.
        // The field puts its delegate at the top of the line; the 12 px caret is centred in it.
        cursorDelegate: Item {
            width: 1
            height: _field.cursorRectangle.height // qmllint disable unqualified

            KPCursor {
                y: (parent.height - height) / 2
                cursorVisible: _field.cursorVisible // qmllint disable unqualified
                isError: _root.isError // qmllint disable unqualified
            }
        }

        background: Rectangle {
            width: _root.width
            height: _root.fieldHeight
            radius: _root.radius
            color: _root.backgroundColor
            border.width: _root.isError || _field.activeFocus ? 1 : 0
            border.color: _root.isError ? Theme.colorRed : Theme.colorBrand
        }

        Image {
            x: _root.iconPadding
            y: _field.height / 2 - height / 2
            width: _root.iconSize
            height: _root.iconSize
            sourceSize.width: width
            sourceSize.height: height
            source: _root.beforeIcon
            visible: _root.beforeIcon !== ""

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.beforeIconClicked()
            }
        }

        Loader {
            x: _root.width - _root.iconSize - _root.iconPadding
            y: _field.height / 2 - height / 2
            width: _root.iconSize
            height: _root.iconSize
            // Nothing to show makes nothing: most fields start empty, with no end icon.
            active: _root.afterText !== "" || _root.afterIcon !== ""
            sourceComponent: _root.afterText !== "" ? _afterTextComponent : _afterIconComponent
        }
    }

    Label {
        width: _root.width
        height: _root.isError ? DpiSettings.scaling(16) : 0
        visible: _root.footerText !== ""
        text: _root.footerText
        textFormat: Text.PlainText
        color: Theme.colorRed
        font.pixelSize: DpiSettings.scaling(12)
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // The loader creates this component in a context of its own, where Qt 6.4 cannot create
    // bound components; the outer ids resolve through the document's context.
    Component {
        id: _afterTextComponent

        Label {
            text: _root.afterText // qmllint disable unqualified
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
        }
    }

    Component {
        id: _afterIconComponent

        Image {
            source: _root.afterIcon // qmllint disable unqualified
            sourceSize.width: width
            sourceSize.height: height
            visible: _root.afterIcon !== "" // qmllint disable unqualified

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.afterIconClicked() // qmllint disable unqualified
            }
        }
    }

    StateGroup {
        state: _root.size
        states: [
            State {
                name: "l"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(56)
                    iconPadding: DpiSettings.scaling(16)
                    iconSize: DpiSettings.scaling(24)
                    textSize: DpiSettings.scaling(18)
                }
            },
            State {
                name: "m"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(48)
                    iconPadding: DpiSettings.scaling(12)
                    iconSize: DpiSettings.scaling(20)
                    textSize: DpiSettings.scaling(16)
                }
            },
            State {
                name: "s"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(40)
                    iconPadding: DpiSettings.scaling(12)
                    iconSize: DpiSettings.scaling(18)
                    textSize: DpiSettings.scaling(14)
                }
            },
            State {
                name: "xs"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(32)
                    iconPadding: DpiSettings.scaling(8)
                    iconSize: DpiSettings.scaling(16)
                    textSize: DpiSettings.scaling(12)
                }
            }
        ]
    }
}
