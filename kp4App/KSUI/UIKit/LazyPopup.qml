import QtQuick

// A popup made by its file on first use, so that a page holding one it may never show loads
// none of its types and makes none of its items: the window and its sign-in page hold three
// dialogs from the start, and most runs open none of them.
Loader {
    // The popup, made now if it was not yet.
    function popup() {
        active = true
        return item
    }

    function open() {
        popup().open()
    }

    function close() {
        if (item)
            popup().close()
    }

    active: false
}
