import QtQuick
import QtQuick.Controls
import kp4App

GalleryPage {
    id: _page

    spacing: 14

    // Focus a moment after the page opens so the screenshot falls in the caret's shown phase.
    Timer {
        running: true
        interval: 400
        onTriggered: {
            _focused.textField.forceActiveFocus()
            _focused.textField.cursorPosition = _focused.text.length
        }
    }

    component Caption: Label {
        color: Theme.colorTextSecondary
        font.pixelSize: 11
    }

    Item {
        width: parent.width
        height: 80

        KPTextInput {
            width: parent.width
            headerText: "Домен"
            placeholderText: "Домен"
            text: "demo"
            beforeIcon: "qrc:/icons/home-gray.svg"
            afterIcon: "qrc:/icons/cross-gray.svg"
        }
    }

    KPTextInput {
        width: parent.width
        placeholderText: "Эл. почта"
        beforeIcon: "qrc:/icons/mail-gray.svg"
        afterIcon: "qrc:/icons/cross-gray.svg"
    }

    KPTextInput {
        width: parent.width
        text: "secret"
        echoMode: TextInput.Password
        beforeIcon: "qrc:/icons/lock-gray.svg"
        afterIcon: "qrc:/icons/eye-open-gray.svg"
    }

    Item {
        width: parent.width
        height: 96

        KPTextInput {
            width: parent.width
            headerText: "Пароль (ошибка)"
            placeholderText: "Пароль"
            isError: true
            footerText: "Обязательное поле"
            beforeIcon: "qrc:/icons/lock-gray.svg"
        }
    }

    KPTextInput {
        id: _focused

        width: parent.width
        size: "m"
        fieldHeight: 48
        text: "С фокусом"
        afterText: "₽"
    }

    Caption {
        text: "size s, field 40 (поиск)"
    }

    KPTextInput {
        width: parent.width
        size: "s"
        fieldHeight: 40
        backgroundColor: Theme.colorBackgroundBasic
        placeholderText: "Поиск по заказам"
        beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
    }

    Caption {
        text: "size xs, field 32"
    }

    KPTextInput {
        width: parent.width
        size: "xs"
        fieldHeight: 32
        placeholderText: "Маленькое поле"
        beforeIcon: "qrc:/icons/magnifier-gray.svg"
    }
}
