.pragma library

// The parts of the real window that scripted flows act on, found by what they offer: ids are
// out of reach from outside the window. Shared by the app screenshots and the shell flow tests.

function findItem(item, test) {
    if (!item)
        return null
    if (test(item))
        return item
    const children = item.children || []
    for (let i = 0; i < children.length; ++i) {
        const found = findItem(children[i], test)
        if (found)
            return found
    }
    return null
}

function stackOf(window) {
    return findItem(window.contentItem, item => item.hasOwnProperty("depth") && typeof item.push === "function")
}

function isAuthPage(item) {
    return !!item && item.hasOwnProperty("additionalDomen")
}

function isMainPage(item) {
    return !!item && item.hasOwnProperty("navigationModel")
}

function inputs(page) {
    const found = []
    findItem(page, item => {
        if (item.hasOwnProperty("footerText") && item.hasOwnProperty("beforeIcon"))
            found.push(item)
        return false
    })
    return { domain: found[0], login: found[1], password: found[2] }
}

function signInButton(page) {
    return findItem(page, item => item.hasOwnProperty("type") && item.hasOwnProperty("size") && item.text === "Войти")
}

// A page's popups sit among its data, not its children; a Page (a control) keeps them among
// its content data. A popup made on its first use is its loader's item, null until then.
function popupOf(owner, test) {
    for (const list of [owner.data, owner.contentData]) {
        for (let i = 0; list && i < list.length; ++i) {
            const entry = isLazyPopup(list[i]) ? list[i].item : list[i]
            if (entry && test(entry))
                return entry
        }
    }
    return null
}

function isLazyPopup(object) {
    return !!object && object.hasOwnProperty("item") && typeof object.popup === "function"
}

// Whether a popup, made or not yet, is open.
function isOpened(popup) {
    return !!popup && popup.opened
}

function loadingDialog(page) {
    return popupOf(page, item => item.hasOwnProperty("backgroundItem"))
}

function errorDialog(owner) {
    return popupOf(owner, item => item.hasOwnProperty("body") && item.hasOwnProperty("overlayEnabled"))
}

function fill(page, domain, login, password) {
    const fields = inputs(page)
    fields.domain.text = domain
    fields.login.text = login
    fields.password.text = password
    return fields
}

function isChatPage(item) {
    return !!item && item.hasOwnProperty("hasPendingAsk") && item.hasOwnProperty("chat")
}

function chatPage(window) {
    return findItem(window.contentItem, isChatPage)
}

// The chat page's parts, found by their interface.
function chatInput(page) {
    return findItem(page, item => typeof item.submit === "function" && item.hasOwnProperty("uploading"))
}

function askCard(page) {
    return findItem(page, item => typeof item.toggleOption === "function")
}

function planCard(page) {
    return findItem(page, item => item.hasOwnProperty("planOperations"))
}

// The chat page's file dialog (a dialog is no item: it is among the page's data).
function fileDialog(page) {
    for (let i = 0; i < page.data.length; ++i) {
        if (page.data[i].hasOwnProperty("selectedFile") && page.data[i].hasOwnProperty("fileMode"))
            return page.data[i]
    }
    return null
}

// Every item under `root` that draws or styles text (Text, TextInput, TextEdit and the
// controls built on them) set in another family than `family`, each named with its type and
// the start of its text. A Text also names the family it was really drawn in, which differs
// when the asked one is not installed.
function textsNotIn(root, family) {
    const wrong = []
    findItem(root, item => {
        if (item.font === undefined || item.font === null || typeof item.font !== "object" || item.font.family === undefined)
            return false
        const drawn = item.fontInfo ? item.fontInfo.family : item.font.family
        if (item.font.family !== family || drawn !== family) {
            const text = item.text === undefined ? "" : String(item.text).slice(0, 40)
            wrong.push(String(item).split("(")[0] + " \"" + text + "\": " + item.font.family + " / " + drawn)
        }
        return false
    })
    return wrong
}
