import QtQuick
import QtQuick.Controls
import kp4App

// A page of the gallery: a column of captioned sections.
Item {
    default property alias sections: _column.data
    property alias spacing: _column.spacing

    Column {
        id: _column

        x: 16
        y: 12
        width: parent.width - 32
        spacing: 10
    }
}
