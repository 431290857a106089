import QtQuick
import QtTest
import kp4App

TestCase {
    id: _case

    name: "Theme"

    Component {
        id: _folderTheme

        FolderTheme {}
    }

    Component {
        id: _header

        Header {
            width: 375
        }
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_startsDark() {
        compare(Theme.theme, "dark")
        verify(Theme.isDark)
    }

    function test_tokens_data() {
        return [
            { tag: "colorBackgroundAdditive", dark: "#404040", light: "#ebedf4" },
            { tag: "colorBackgroundBasic", dark: "#252525", light: "#ffffff" },
            { tag: "colorBackgroundCardPay", dark: "#353535", light: "#ebedf4" },
            { tag: "colorBackgroundFieldComment", dark: "#1d1d1d", light: "#ebedf4" },
            { tag: "colorBackgroundHeader", dark: "#252525", light: "#1e2936" },
            { tag: "colorBackgroundMain", dark: "#1d1d1d", light: "#efefef" },
            { tag: "colorBackgroundPrimary", dark: "#1d1d1d", light: "#ffffff" },
            { tag: "colorBackgroundSecondary", dark: "#252525", light: "#f2f2f2" },
            { tag: "colorDivider", dark: "#1d1d1d", light: "#ebedf4" },
            { tag: "colorIconPrimary", dark: "#ffffff", light: "#404040" },
            { tag: "colorIconSubsidiary", dark: "#717171", light: "#9da4ae" },
            { tag: "colorStrokeDark", dark: "#404040", light: "#ebedf4" },
            { tag: "colorTextDisable", dark: "#717171", light: "#9da4ae" },
            { tag: "colorTextPrimary", dark: "#ffffff", light: "#404040" },
            { tag: "colorTextSecondary", dark: "#9da4ae", light: "#404040" },
            { tag: "colorTextButton", dark: "#ffffff", light: "#ffffff" },
            { tag: "colorBrand", dark: "#009cf3", light: "#009cf3" },
            { tag: "colorBrandLigher", dark: "#caecff", light: "#caecff" },
            { tag: "colorGreenLigher", dark: "#d8f5d8", light: "#d8f5d8" },
            { tag: "colorOrangeLigher", dark: "#fae3d2", light: "#fae3d2" },
            { tag: "colorRedLigher", dark: "#ffe0e8", light: "#ffe0e8" },
            { tag: "colorRedNeutral", dark: "#e40038", light: "#e40038" },
            { tag: "colorTextDark", dark: "#252525", light: "#252525" }
        ]
    }

    // Dark, light and back: every state returns its tokens exactly.
    function test_tokens(data) {
        compare(String(Theme[data.tag]), data.dark)
        Theme.theme = "light"
        compare(String(Theme[data.tag]), data.light)
        verify(!Theme.isDark)
        Theme.theme = "dark"
        compare(String(Theme[data.tag]), data.dark)
        verify(Theme.isDark)
    }

    function test_selectedIsBrandAtATenth() {
        verify(Qt.colorEqual(Theme.colorSelected, "#1A009CF3"))
    }

    function test_unknownThemeKeepsFixedTokens() {
        Theme.theme = "sepia"
        verify(!Theme.isDark)
        compare(String(Theme.colorBrand), "#009cf3")
        compare(String(Theme.colorTextButton), "#ffffff")
        Theme.theme = "light"
        compare(String(Theme.colorTextPrimary), "#404040")
    }

    function test_oneInstanceWhicheverWayImported() {
        const folder = createTemporaryObject(_folderTheme, _case)
        verify(folder !== null)
        verify(folder.theme === Theme, "the folder import made a second Theme")
        verify(folder.dpiSettings === DpiSettings, "the folder import made a second DpiSettings")
        verify(folder.utils === Utils, "the folder import made a second Utils")
        Theme.theme = "light"
        compare(folder.theme.theme, "light")
    }

    // Header reaches Theme through "../UIKit"; it must follow the module's instance.
    function test_kitFilesFollowTheModuleTheme() {
        const header = createTemporaryObject(_header, _case)
        compare(String(header.color), "#252525")
        Theme.theme = "light"
        compare(String(header.color), "#1e2936")
    }

    function test_scaling_data() {
        return [
            { tag: "96 dpi", dpi: 96, value: 100, expected: 100 },
            { tag: "119 dpi", dpi: 119, value: 100, expected: 100 },
            { tag: "120 dpi", dpi: 120, value: 100, expected: 75 },
            { tag: "160 dpi", dpi: 160, value: 100, expected: 100 },
            { tag: "240 dpi", dpi: 240, value: 100, expected: 150 }
        ]
    }

    function test_scaling(data) {
        const screenDpi = DpiSettings.dpi
        DpiSettings.dpi = data.dpi
        compare(DpiSettings.scaling(data.value), data.expected)
        DpiSettings.dpi = screenDpi
    }

    function test_fontScaling() {
        fuzzyCompare(DpiSettings.fontScaling(14), 11.9, 1e-9)
        compare(DpiSettings.fontScale, 0.85)
        compare(DpiSettings.paddingScale, 12)
        compare(DpiSettings.sideBarWidth, 56)
    }

    function test_widthSteps_data() {
        return [
            { tag: "1024", width: 1024, font: 0.85, padding: 12, side: 56 },
            { tag: "1025", width: 1025, font: 0.9, padding: 8, side: 38 },
            { tag: "1140", width: 1140, font: 0.95, padding: 4, side: 20 },
            { tag: "1280", width: 1280, font: 1, padding: 0, side: 0 }
        ]
    }

    function test_widthSteps(data) {
        DpiSettings.parentWidth = data.width
        compare(DpiSettings.fontScale, data.font)
        compare(DpiSettings.paddingScale, data.padding)
        compare(DpiSettings.sideBarWidth, data.side)
        compare(DpiSettings.paddingScaling(30), 30 - data.padding)
        DpiSettings.parentWidth = 0
    }

    function test_screenDensity() {
        fuzzyCompare(DpiSettings.dpi, DpiSettings.pix * 25.4, 1e-9)
        verify(DpiSettings.dpi > 0)
    }
}
