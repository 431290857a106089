pragma Singleton
import QtQuick

// One failure dialog on screen at a time, whichever page tells it: a failure told while another
// shows waits until that one is closed, and one shown or waiting already is not told again.
QtObject {
    // {dialog, title, body} of the dialog on screen, and those waiting, oldest first.
    property var _shown: null
    property var _waiting: []

    function tell(dialog, title, body) {
        const same = entry => entry.title === title && entry.body === body
        if ((_shown !== null && same(_shown)) || _waiting.some(same))
            return
        const entry = {
            "dialog": dialog,
            "title": title,
            "body": body
        }
        if (_shown !== null)
            _waiting.push(entry)
        else
            _show(entry)
    }

    // The dialog was closed: the next failure waiting shows.
    function closed(dialog) {
        if (_shown === null || _shown.dialog !== dialog)
            return
        _shown = null
        _showNext()
    }

    // The dialog goes with its page: what it showed or waited to show goes with it.
    function forget(dialog) {
        _waiting = _waiting.filter(entry => entry.dialog !== dialog)
        closed(dialog)
    }

    function _show(entry) {
        _shown = entry
        entry.dialog.text = entry.title
        entry.dialog.body = entry.body
        entry.dialog.open()
    }

    function _showNext() {
        if (_waiting.length > 0)
            _show(_waiting.shift())
    }
}
