import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl

// A row of Qt's own file dialog, loaded in place of Qt's row text (QtDialogOverrides): the icon
// and the name, and beneath the name a file's size at the left and the date it was changed at
// the right, in Russian, every one plain text. Each text keeps to the row's own width and is elided there, however
// narrow the window.
Item {
    id: _root

    // Qt's row (its FileDialogDelegate.qml, a QQuickFileDialogDelegate with the file's
    // fileName, fileSize, fileModified and fileIsDir), which only its QML declares.
    required property var delegate
    // Qt's dialog gives the width of its filter box here, which a narrow window squeezes below
    // the texts: the row keeps to its own width instead.
    required property int fileDetailRowWidth
    property color fileDetailRowTextColor

    readonly property var _russian: Qt.locale("ru_RU")
    // A folder's own size on disk tells the owner nothing.
    readonly property string _sizeText: delegate.fileIsDir ? "" : _russian.formattedDataSize(delegate.fileSize, 1, Locale.DataSizeTraditionalFormat)
    readonly property string _dateText: delegate.fileModified.toLocaleString(_russian, "dd.MM.yyyy HH:mm")

    implicitWidth: _column.implicitWidth
    implicitHeight: _column.implicitHeight

    Column {
        id: _column

        width: _root.width
        y: (_root.height - height) / 2

        Row {
            width: parent.width
            spacing: _root.delegate.spacing

            IconImage {
                id: _icon

                y: (parent.height - height) / 2
                width: _root.delegate.icon.width
                height: _root.delegate.icon.height
                source: _root.delegate.icon.source
                sourceSize.width: _root.delegate.icon.width
                sourceSize.height: _root.delegate.icon.height
                color: _root.delegate.icon.color
            }

            Label {
                y: (parent.height - height) / 2
                width: parent.width - _icon.width - parent.spacing
                text: _root.delegate.fileName
                // A file's name is whatever its owner typed: never read as markup.
                textFormat: Text.PlainText
                color: _root.delegate.icon.color
                elide: Text.ElideRight
            }
        }

        Item {
            x: _icon.width + _root.delegate.spacing
            width: parent.width - x
            implicitHeight: Math.max(_size.implicitHeight, _date.implicitHeight)

            Label {
                id: _size

                width: Math.min(implicitWidth, parent.width / 2)
                text: _root._sizeText
                textFormat: Text.PlainText
                font.pixelSize: _root.delegate.font.pixelSize * 0.75
                color: _root.fileDetailRowTextColor
                elide: Text.ElideRight
            }

            Label {
                id: _date

                x: parent.width - width
                width: Math.max(0, Math.min(implicitWidth, parent.width - _size.width - _root.delegate.spacing))
                text: _root._dateText
                textFormat: Text.PlainText
                font.pixelSize: _root.delegate.font.pixelSize * 0.75
                color: _root.fileDetailRowTextColor
                elide: Text.ElideRight
            }
        }
    }
}
