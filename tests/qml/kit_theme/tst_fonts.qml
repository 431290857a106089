import QtQuick
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "Fonts"
    when: windowShown

    KPFonts {
        id: _fonts
    }

    Component {
        id: _text

        Text {
            text: "Выручка"
            font.family: "Onest"
        }
    }

    function test_familyIsOnest() {
        tryCompare(_fonts, "onest", "Onest", Waits.hang)
        verify(Qt.fontFamilies().indexOf("Onest") >= 0)
    }

    // Each weight the kit asks for comes from its own face, not from a synthesised one.
    function test_weightsHaveRealFaces_data() {
        return [
            { tag: "normal", weight: Font.Normal, style: "Regular" },
            { tag: "medium", weight: Font.Medium, style: "Medium" },
            { tag: "demibold", weight: Font.DemiBold, style: "SemiBold" },
            { tag: "bold", weight: Font.Bold, style: "Bold" },
            { tag: "700", weight: 700, style: "Bold" }
        ]
    }

    function test_weightsHaveRealFaces(data) {
        tryCompare(_fonts, "onest", "Onest", Waits.hang)
        const text = createTemporaryObject(_text, _case, { "font.weight": data.weight })
        compare(text.fontInfo.family, "Onest")
        compare(text.fontInfo.styleName, data.style)
    }
}
