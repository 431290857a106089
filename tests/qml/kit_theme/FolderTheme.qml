import QtQuick
import "qrc:/qt/qml/kp4App/KSUI/UIKit" as Folder
import "qrc:/qt/qml/kp4App/KSUI/Shared" as SharedFolder

// Reaches the singletons the way the interface's own files do: through the folder imports.
QtObject {
    readonly property QtObject theme: Folder.Theme
    readonly property QtObject dpiSettings: SharedFolder.DpiSettings
    readonly property QtObject utils: SharedFolder.Utils
}
