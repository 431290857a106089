import QtQuick
import QtQuick.Controls
import kp4App

GalleryPage {
    spacing: 6

    Repeater {
        model: ["primary", "secondary", "ghost", "stroke", "clear-white", "clear", "attention", "attention-stroke", "system", "table"]

        Column {
            id: _row

            required property string modelData

            spacing: 3

            Label {
                text: _row.modelData
                color: Theme.colorTextSecondary
                font.pixelSize: 11
            }

            Row {
                spacing: 8

                TextButton {
                    id: _normal

                    width: 109
                    type: _row.modelData
                    size: "s"
                    text: "Кнопка"
                    beforeIcon: _row.modelData === "stroke" ? "qrc:/icons/plus-blue.svg" : ""
                }

                // A button cannot be held pressed for a picture, so this one wears the pressed
                // colours of its neighbour; without a type no state overrides them.
                TextButton {
                    width: 109
                    type: ""
                    size: "s"
                    text: "Нажата"
                    enabledColor: _normal.pressedColor
                    enabledTextColor: _normal.pressedTextColor
                    enabledBorderColor: _normal.enabledBorderColor
                    border.width: _normal.border.width
                }

                TextButton {
                    width: 109
                    type: _row.modelData
                    size: "s"
                    enabled: false
                    text: "Недоступна"
                }
            }
        }
    }
}
