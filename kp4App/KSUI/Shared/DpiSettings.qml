pragma Singleton
import QtQuick
import QtQuick.Window

// Turns design measures (scaled units) into pixels for the screen's density and scales font
// sizes. Nothing is rounded: callers get the exact product.
QtObject {
    property real dFontScale: 1.0
    property real dpi: Screen.pixelDensity * 25.4
    property real dpiScale: 1.0
    property int parentWidth: 0
    property real pix: Screen.pixelDensity

    property real fontScale: parentWidth <= 1024 ? 0.85 : parentWidth < 1140 ? 0.9 : parentWidth < 1280 ? 0.95 : 1
    property int paddingScale: parentWidth <= 1024 ? 12 : parentWidth < 1140 ? 8 : parentWidth < 1280 ? 4 : 0
    property int sideBarWidth: parentWidth <= 1024 ? 56 : parentWidth < 1140 ? 38 : parentWidth < 1280 ? 20 : 0

    // Below 120 dpi the design measures are taken as they are; from 120 dpi on they follow
    // the density relative to 160 dpi.
    function scaling(x: real): real {
        return dpi < 120 ? x * dpiScale : x * dpi / 160
    }

    function fontScaling(x: real): real {
        return x * fontScale * dFontScale
    }

    function paddingScaling(x: real): real {
        return dpiScale * (x - paddingScale > 0 ? x - paddingScale : x)
    }

    function sideBarScaling(x: real): real {
        return dpiScale * (x - sideBarWidth > 0 ? x - sideBarWidth : x)
    }
}
