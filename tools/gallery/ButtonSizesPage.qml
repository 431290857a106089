import QtQuick
import QtQuick.Controls
import kp4App

GalleryPage {
    component Caption: Label {
        color: Theme.colorTextSecondary
        font.pixelSize: 11
    }

    Caption {
        text: "TextButton: l, m, s, xs"
    }

    Repeater {
        model: ["l", "m", "s", "xs"]

        TextButton {
            required property string modelData

            size: modelData
            text: "Размер " + modelData
            beforeIcon: "qrc:/icons/plus-blue.svg"
            afterIcon: "qrc:/icons/arrow-forward-light.svg"
        }
    }

    Row {
        spacing: 8

        TextButton {
            type: "attention"
            size: "m"
            text: "Удалить"
            beforeIcon: "qrc:/icons/delete-white.svg"
        }

        TextButton {
            type: "attention-stroke"
            size: "m"
            text: "Выйти"
            beforeIcon: "qrc:/icons/logout-red.svg"
        }
    }

    TextButton {
        width: parent.width
        type: "stroke"
        size: "m"
        text: "Добавить домен"
        beforeIcon: "qrc:/icons/plus-blue.svg"
    }

    Caption {
        text: "ImageButton: xl, l, m, s, xs, xxs"
    }

    Row {
        spacing: 8

        Repeater {
            model: ["xl", "l", "m", "s", "xs", "xxs"]

            ImageButton {
                required property string modelData

                anchors.verticalCenter: parent.verticalCenter
                size: modelData
                type: "secondary"
                imageWidth: 24
                imageHeight: 24
                source: Theme.isDark ? "qrc:/icons/sets-white.svg" : "qrc:/icons/sets-gray.svg"
            }
        }
    }

    Caption {
        text: "ImageButton: primary, secondary, brand, custom, clear, disabled; dot"
    }

    Row {
        spacing: 10

        Repeater {
            model: ["primary", "secondary", "brand", "custom", "clear", "disabled"]

            ImageButton {
                required property string modelData
                required property int index

                size: "s"
                type: modelData === "disabled" ? "secondary" : modelData
                enabled: modelData !== "disabled"
                points: index === 0 || index === 2 ? 3 : 0
                source: modelData === "brand" ? "qrc:/icons/arrow-forward-light.svg" : Theme.isDark ? "qrc:/icons/reciept-gray.svg" : "qrc:/icons/reciept-gray.svg"
            }
        }
    }

    Caption {
        text: "KPNotifyDot: 1, 42, 99, 150; dot"
    }

    Row {
        spacing: 24
        height: 20

        Repeater {
            model: [1, 42, 99, 150]

            KPNotifyDot {
                required property int modelData

                points: modelData
            }
        }

        KPNotifyDot {
            type: "dot"
            points: 1
        }
    }
}
