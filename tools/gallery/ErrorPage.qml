import QtQuick
import QtQuick.Controls
import kp4App

// The default error card over a screen that stays visible.
GalleryPage {
    Component.onCompleted: _dialog.open()

    Label {
        width: parent.width
        topPadding: 160
        wrapMode: Text.WordWrap
        color: Theme.colorTextPrimary
        text: "Экран остаётся виден: затемнение выключено."
    }

    TextButton {
        width: parent.width
        text: "Войти"
    }

    // The sign-in page's logo: the light drawing on the dark theme and the dark one on light.
    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 220
        height: 28
        sourceSize.width: 440
        sourceSize.height: 56
        source: Theme.isDark ? "qrc:/icons/kp-logo-light.svg" : "qrc:/icons/kp-logo-dark.svg"
    }

    ErrorDialog {
        id: _dialog

        text: "Ошибка"
        body: "Неверный логин или пароль. Проверьте данные и попробуйте ещё раз: <b>это не разметка</b>."
    }
}
