import QtQuick
import QtQuick.Controls
import kp4App

GalleryPage {
    spacing: 10

    component Caption: Label {
        color: Theme.colorTextSecondary
        font.pixelSize: 11
    }

    Caption {
        text: "KPSwitch: выкл, вкл, строка настроек 44×24"
    }

    Row {
        spacing: 110
        height: 24

        KPSwitch {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 0
            text: "Выключен"
        }

        KPSwitch {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 0
            checked: true
            text: "Включён"
        }
    }

    KPSwitch {
        width: 44
        height: 24
        radius: 20
        leftPadding: 0
        text: ""
        checked: true
    }

    Caption {
        text: "KPCheckBox: пусто, отмечен, ошибка, ошибка отмечен"
    }

    Row {
        spacing: 12

        KPCheckBox {
            text: "Бар"
        }

        KPCheckBox {
            text: "Кухня"
            checked: true
        }

        KPCheckBox {
            isError: true
            text: "Ошибка"
        }

        KPCheckBox {
            isError: true
            checked: true
            text: ""
        }
    }

    Caption {
        text: "KPDivider"
    }

    KPDivider {
        width: parent.width
    }

    KPDivider {
        width: parent.width
        height: 10
        color: Theme.colorBrand
    }

    Caption {
        text: "Header: без счётчика, со счётчиком"
    }

    Header {
        width: parent.width
        pageName: "Заказ № 1542"
    }

    Header {
        width: parent.width
        pageName: "Уведомления"
        notificationsCount: 12
    }

    Caption {
        text: "KPWaiter: 20, 32, 40, 60"
    }

    Row {
        spacing: 24

        Repeater {
            model: [20, 32, 40, 60]

            KPWaiter {
                required property int modelData

                anchors.verticalCenter: parent.verticalCenter
                width: modelData
                height: modelData
            }
        }
    }

    Caption {
        text: "SupportFooter"
    }

    Item {
        width: parent.width + 32
        x: -16
        height: 110

        SupportFooter {
            anchors.horizontalCenter: parent.horizontalCenter
            supportPhone: "8 800 000-00-00"
            supportUrl: "help.example.net"
            optionText: "Политика конфиденциальности"
            appVersion: "1.2.0-154"
        }
    }
}
