import QtQuick
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Features"

// Where the points of sale are ticked. The ticks and the search live in the shared point
// models, so the points filter page shows the same; the window applies or resets them.
BottomDrawer {
    id: _root

    required property var pointModel
    property int selectedPointsCount: 0
    // The points the refresh could not read: the drawer says so over its empty list.
    property bool loadFailed: false

    signal acceptPointsClicked
    signal clearSelectedPointsClicked

    height: parent ? parent.height : 0
    title: qsTr("Точки продаж")
    closeButtonSize: "xxs"
    titleVerticalAlignment: Text.AlignBottom
    titleRightMargin: DpiSettings.scaling(32)

    // The points view is shared with the points pick list: its search may be another
    // screen's by now, so the field's own text is applied again.
    onAboutToShow: {
        if (pointModel)
            pointModel.filterBySearch(_search.text)
    }
    // The search text stays for the next opening; only the keyboard goes away.
    onClosed: {
        _search.textField.focus = false
        Qt.inputMethod.hide() // qmllint disable
    }

    KPTextInput {
        id: _search

        objectName: "pointSearch"
        x: DpiSettings.scaling(16)
        y: _root.header.y + _root.header.height + DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        size: "s"
        fieldHeight: DpiSettings.scaling(40)
        placeholderText: qsTr("Название, адрес")
        beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
        onTextChanged: {
            if (_root.pointModel)
                _root.pointModel.filterBySearch(text)
        }
    }

    ListView {
        id: _list

        objectName: "pointList"
        x: DpiSettings.scaling(16)
        // Under the failure note, so the points kept from an earlier read stay readable.
        y: _failedNote.visible ? _failedNote.y + _failedNote.height + DpiSettings.scaling(12) : _failedNote.y
        width: _root.width - DpiSettings.scaling(32)
        height: Math.max(0, _root.height - y - DpiSettings.scaling(110))
        clip: true
        spacing: DpiSettings.scaling(15)
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds
        model: _root.pointModel

        delegate: BusinessDelegate {
            required property var model

            width: ListView.view.width
            isSelected: model.isSelectedRole
            mainText: model.nameRole
            secondaryText: model.addressRole
            onPointClicked: model.isSelectedRole = !model.isSelectedRole
        }
    }

    LoadFailedNote {
        id: _failedNote

        objectName: "pointsLoadFailed"
        x: DpiSettings.scaling(16)
        y: _search.y + _search.height + DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        failed: _root.loadFailed
    }

    DrawerButtonRow {
        x: DpiSettings.scaling(16)
        y: _root.height - height - DpiSettings.scaling(36)
        width: _root.width - DpiSettings.scaling(32)
        buttonsEnabled: _root.selectedPointsCount > 0
        onResetClicked: _root.clearSelectedPointsClicked()
        onAcceptClicked: _root.acceptPointsClicked()
    }
}
