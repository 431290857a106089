import QtQuick
import QtTest
import kp4App

// The frame of the home cards: its size around the view, the loading cover that hides the view,
// and no card while its data could not be loaded (the page tells that once).
TestCase {
    id: _case

    name: "HomeCard"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _card

        HomeCard {
            width: 359

            Rectangle {
                objectName: "view"
                width: parent.width
                height: 120
                color: "green"

                MouseArea {
                    objectName: "viewArea"
                    anchors.fill: parent
                }
            }
        }
    }

    Component {
        id: _emptyCard

        HomeCard {
            width: 359
        }
    }

    function test_frameAroundTheView() {
        const card = createTemporaryObject(_card, _case)
        const view = findChild(card, "view")
        verify(card.visible)
        compare(card.height, 120 + 32)
        compare(view.width, 359 - 32)
        compare(view.mapToItem(card, 0, 0).x, 16)
        compare(view.mapToItem(card, 0, 0).y, 16)
        compare(card.radius, 8)
        view.height = 80
        compare(card.height, 112)
    }

    function test_emptyCardTakesNoRoom() {
        const card = createTemporaryObject(_emptyCard, _case)
        compare(card.visible, false)
    }

    // Loading: the cover over the plate, the view hidden under it. Failed: no card (the page's
    // one note tells it), until a new read loads again.
    function test_covers_data() {
        return [
            { tag: "loaded", loading: false, failed: false, shown: true, loadingCover: false, view: true },
            { tag: "loading", loading: true, failed: false, shown: true, loadingCover: true, view: false },
            { tag: "failed", loading: false, failed: true, shown: false, loadingCover: false, view: false },
            { tag: "reloading after a failure", loading: true, failed: true, shown: true, loadingCover: true, view: false }
        ]
    }

    function test_covers(data) {
        const card = createTemporaryObject(_card, _case, { isLoading: data.loading, isFailed: data.failed })
        const loading = findChild(card, "loadingCover")
        compare(card.visible, data.shown)
        compare(loading.visible, data.loadingCover)
        compare(findChild(card, "cardContent").opacity, data.view ? 1 : 0)
        compare(String(loading.color), "#99000000")
        compare(card.height, 120 + 32)
    }

    // The loading cover takes no input: the view under it still answers.
    function test_loadingCoverLetsTapsThrough() {
        const card = createTemporaryObject(_card, _case, { isLoading: true })
        const area = findChild(card, "viewArea")
        let clicks = 0
        area.clicked.connect(() => ++clicks)
        waitForRendering(card)
        mouseClick(card, card.width / 2, card.height / 2)
        compare(clicks, 1)
    }
}
