import QtQuick
import QtQuick.Controls
import kp4App

// The settings page's form: brand colour, shaded screen, 44 below the top.
GalleryPage {
    Component.onCompleted: _dialog.open()

    Label {
        width: parent.width
        topPadding: 200
        wrapMode: Text.WordWrap
        color: Theme.colorTextPrimary
        text: "Под сообщением — затемнённый экран."
    }

    TextButton {
        width: parent.width
        type: "system"
        text: "Настройки"
    }

    ErrorDialog {
        id: _dialog

        y: 44
        color: Theme.colorBrand
        overlayEnabled: true
        text: "Уведомления о закрытии смены"
        body: ""
    }
}
