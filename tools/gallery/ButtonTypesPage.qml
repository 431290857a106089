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
                spacing: 11

                TextButton {
                    width: 166
                    type: _row.modelData
                    size: "s"
                    text: "Применить"
                    beforeIcon: _row.modelData === "stroke" ? "qrc:/icons/plus-blue.svg" : ""
                }

                TextButton {
                    width: 166
                    type: _row.modelData
                    size: "s"
                    enabled: false
                    text: "Недоступна"
                }
            }
        }
    }
}
