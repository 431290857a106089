import QtQuick
import kp4App

// A filter pick list as the filters screen will push it: shown over the gallery page with
// the sample rows, some of them marked.
Item {
    id: _page

    property string list: "points"

    PickListSamples {}

    PointsFilterPage {
        anchors.fill: parent
        visible: _page.list === "points"
    }

    ShiftsFilterPage {
        anchors.fill: parent
        visible: _page.list === "shifts"
    }

    UsersFilterPage {
        anchors.fill: parent
        visible: _page.list === "users"
    }

    ClientsFilterPage {
        anchors.fill: parent
        visible: _page.list === "clients"
    }
}
