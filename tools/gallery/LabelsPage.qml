import QtQuick
import QtQuick.Controls
import kp4App

GalleryPage {
    spacing: 8

    component Caption: Label {
        color: Theme.colorTextSecondary
        font.pixelSize: 11
    }

    Caption {
        text: "KPBadge: все типы"
    }

    Flow {
        width: parent.width
        spacing: 6

        Repeater {
            model: ["secondary", "attention", "warning", "system", "selected", "info", "default", "other"]

            KPBadge {
                required property string modelData

                size: "m"
                type: modelData
                text: modelData
            }
        }
    }

    Caption {
        text: "KPBadge: l, m, s, xs; с иконками"
    }

    Row {
        spacing: 6

        Repeater {
            model: ["l", "m", "s", "xs"]

            KPBadge {
                required property string modelData

                anchors.verticalCenter: parent.verticalCenter
                size: modelData
                text: "Открыта"
            }
        }

        KPBadge {
            anchors.verticalCenter: parent.verticalCenter
            type: "attention"
            text: "Закрыта"
            beforeIcon: "qrc:/icons/clock-end-white.svg"
        }
    }

    KPBadge {
        type: "info"
        text: "Иконки с обеих сторон"
        beforeIcon: "qrc:/icons/income-arrow-white.svg"
        afterIcon: "qrc:/icons/consumption-arrow-white.svg"
    }

    Caption {
        text: "Badge"
    }

    Row {
        spacing: 8

        Badge {
            width: 24
            height: 20
            radius: 32
            bubbleColor: Theme.colorRed
            text: "7"
        }

        Badge {
            height: 20
            bubbleColor: Theme.colorGreen
            text: "-15%"
        }

        Badge {
            height: 20
            bubbleColor: Theme.colorBrand
            text: "Постоянный гость"
        }

        Badge {
            height: 20
            text: "без пузыря"
            textColor: Theme.colorTextPrimary
        }
    }

    Caption {
        text: "KPChip в списке (текущий с рамкой)"
    }

    ListView {
        width: parent.width
        height: 40
        orientation: ListView.Horizontal
        spacing: 8
        currentIndex: 1
        model: [{ name: "Основной", count: -1, dot: "transparent" }, { name: "Бар", count: 12, dot: "transparent" }, { name: "Кухня", count: -1, dot: "#64CC64" }]
        delegate: KPChip {
            required property var modelData
            required property int index

            statusName: modelData.name
            count: modelData.count
            color: modelData.dot
            onClicked: ListView.view.currentIndex = index
        }
    }

    Caption {
        text: "KPFilterChip: формы"
    }

    Flow {
        width: parent.width
        spacing: 6

        KPFilterChip {
            text: "Наличные"
        }

        KPFilterChip {
            text: "Безналичные"
            isSelected: true
        }

        KPFilterChip {
            text: "Задать период"
            isAction: true
        }

        KPFilterChip {
            text: "Оба флага"
            isAction: true
            isSelected: true
        }

        KPFilterChip {
            text: "Доставка"
            iconSource: Theme.isDark ? "qrc:/icons/fastdelivery-white.svg" : "qrc:/icons/fastdelivery-gray.svg"
            isSelected: true
        }

        KPFilterChip {
            text: "В заведении"
            iconSource: Theme.isDark ? "qrc:/icons/cafe-white.svg" : "qrc:/icons/cafe-gray.svg"
            _backgroundColor: Theme.colorBackgroundSecondary
        }
    }

    Caption {
        text: "KPFilterButton: по умолчанию, выбрано, во всю ширину"
    }

    Row {
        spacing: 8

        KPFilterButton {
            filterTitle: "Точки"
            filterDefaultValue: "Все"
            filterValue: "Все"
        }

        KPFilterButton {
            filterTitle: "Период"
            filterDefaultValue: "Сегодня"
            filterValue: "Вчера"
        }
    }

    Item {
        width: parent.width
        height: 32

        KPFilterButton {
            isFillWidth: true
            buttonHeight: 32
            filterTitle: "Статус оплаты"
            filterDefaultValue: "Все"
            filterValue: "Оплачен, Не оплачен"
        }
    }
}
