import QtQuick

// A 1 px line across the item's width, vertically centred; a taller item keeps it 1 px thick.
Item {
    id: _root

    property color color: Theme.colorStrokeDark

    height: 1

    Rectangle {
        y: (_root.height - 1) / 2
        width: _root.width
        height: 1
        color: _root.color
    }
}
