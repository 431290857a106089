import QtQuick

// Loads the application font. Onest ships as one file per weight; each loader adds its
// weight to the family "Onest", so Normal, Medium, DemiBold and Bold all come from real faces.
Item {
    readonly property string onest: _regular.name

    FontLoader {
        id: _regular

        source: "qrc:/fonts/Onest/Onest.ttf"
    }

    FontLoader {
        source: "qrc:/fonts/Onest/Onest_500Medium.ttf"
    }

    FontLoader {
        source: "qrc:/fonts/Onest/Onest_600SemiBold.ttf"
    }

    FontLoader {
        source: "qrc:/fonts/Onest/Onest_700Bold.ttf"
    }
}
