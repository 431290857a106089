import QtQuick
import QtQuick.Controls
import "../Shared"

// Pill-shaped status label. `type` picks the background, `size` (or its second name `view`)
// the measures.
Rectangle {
    id: _root

    property string text: "Badges"
    property string type: "secondary"
    property alias size: _sizeGroup.state
    property alias view: _sizeGroup.state
    property string beforeIcon: ""
    property string afterIcon: ""
    property int iconSize: DpiSettings.scaling(24)
    property int margin: DpiSettings.scaling(24)
    property int pixelSize: DpiSettings.scaling(18)
    property int spacing: DpiSettings.scaling(12)
    readonly property real contentWidth: 2 * margin + _row.width

    width: contentWidth
    radius: height / 2
    color: Theme.colorBrand
    border.color: Theme.colorBrand
    border.width: 0

    component IconCell: TintedIcon {
        property int side

        width: side
        height: side
        visible: source !== ""
        tint: Theme.colorTextButton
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
        }

        Label {
            text: _root.text
            textFormat: Text.PlainText
            color: Theme.colorTextButton
            font.pixelSize: _root.pixelSize
            font.weight: Font.Normal
        }

        IconCell {
            y: _row.height / 2 - height / 2
            side: _root.iconSize
            source: _root.afterIcon
        }
    }

    StateGroup {
        state: _root.type
        states: [
            State {
                name: "secondary"

                PropertyChanges {
                    target: _root
                    color: Theme.colorGreen
                }
            },
            State {
                name: "attention"

                PropertyChanges {
                    target: _root
                    color: Theme.colorRed
                }
            },
            State {
                name: "warning"

                PropertyChanges {
                    target: _root
                    color: Theme.colorOrange
                }
            },
            State {
                name: "system"

                PropertyChanges {
                    target: _root
                    color: Theme.colorBackgroundMain
                }
            },
            State {
                name: "selected"

                PropertyChanges {
                    target: _root
                    color: Theme.colorSelected
                }
            },
            State {
                name: "info"

                PropertyChanges {
                    target: _root
                    color: Theme.colorBackgroundAdditive
                }
            },
            State {
                name: "default"

                PropertyChanges {
                    target: _root
                    color: Theme.colorBackgroundLight
                }
            }
        ]
    }

    StateGroup {
        id: _sizeGroup

        state: "l"
        states: [
            State {
                name: "l"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(32)
                    iconSize: DpiSettings.scaling(16)
                    margin: DpiSettings.scaling(12)
                    pixelSize: DpiSettings.scaling(14)
                    spacing: DpiSettings.scaling(6)
                }
            },
            State {
                name: "m"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(24)
                    iconSize: DpiSettings.scaling(12)
                    margin: DpiSettings.scaling(12)
                    pixelSize: DpiSettings.scaling(12)
                    spacing: DpiSettings.scaling(4)
                }
            },
            State {
                name: "s"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(16)
                    iconSize: DpiSettings.scaling(12)
                    margin: DpiSettings.scaling(8)
                    pixelSize: DpiSettings.scaling(10)
                    spacing: DpiSettings.scaling(4)
                }
            },
            State {
                name: "xs"

                PropertyChanges {
                    target: _root
                    height: DpiSettings.scaling(12)
                    iconSize: DpiSettings.scaling(12)
                    margin: DpiSettings.scaling(8)
                    pixelSize: DpiSettings.scaling(10)
                    spacing: DpiSettings.scaling(4)
                }
            }
        ]
    }
}
