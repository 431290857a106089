import QtQuick
import QtTest
import kp4App
import kp4Test

// Every effect of the kit on screen at once (tinted icons, the tab bar, the busy layer's blur,
// the refresh circle's shadow) draws with the program's own baked shaders: the process loads
// no graphical effects module and no run-time shader compiler.
TestCase {
    id: _case

    name: "Effects"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _scene

        Item {
            id: _sceneRoot

            property alias button: _button
            property alias bar: _bar
            property alias circle: _circle
            property alias dialog: _dialog

            anchors.fill: parent

            Column {
                id: _content

                anchors.fill: parent

                TextButton {
                    id: _button

                    type: "stroke"
                    text: "Добавить"
                    beforeIcon: "qrc:/icons/plus-blue.svg"
                }

                KPNavigationBar {
                    id: _bar

                    model: [
                        { title: "Главная", icon: "qrc:/icons/plus-blue.svg" },
                        { title: "Заказы", icon: "qrc:/icons/plus-blue.svg" }
                    ]
                }

                Item {
                    width: _sceneRoot.width
                    height: 300

                    SwipeRefreshLayout {
                        id: _circle

                        parentHeight: 300
                    }
                }
            }

            LoadingDialog {
                id: _dialog

                backgroundItem: _content
            }
        }
    }

    function tintedIconsIn(item) {
        let count = item.hasOwnProperty("tint") && !item.hasOwnProperty("side") ? 1 : 0
        for (let i = 0; i < item.children.length; ++i)
            count += tintedIconsIn(item.children[i])
        return count
    }

    function test_noEffectsModuleLoaded() {
        const scene = createTemporaryObject(_scene, _case)
        scene.circle.pressed = true
        scene.circle.parentOvershoot = 30
        scene.dialog.open()
        tryCompare(scene.dialog, "opened", true, Waits.hang)
        // The button's icon and the bar's two tabs.
        tryVerify(() => tintedIconsIn(scene) === 3, Waits.hang)
        verify(waitForRendering(scene))
        // The process's own map is read: Qt Quick itself is in it.
        verify(LoadedLibraries.matching("libQt6Quick.so").length > 0)
        compare(LoadedLibraries.matching("Qt5Compat"), [])
        compare(LoadedLibraries.matching("GraphicalEffects"), [])
        compare(LoadedLibraries.matching("ShaderTools"), [])
    }
}
