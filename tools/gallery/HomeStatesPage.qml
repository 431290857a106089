pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4App

// The states around the home cards: loading, the screen's failure note, the comparison
// loading, loaded; and the pull-to-refresh
// indicator while pulled a third, two thirds and all the way, and while refreshing.
GalleryPage {
    spacing: 8

    component Caption: Label {
        color: Theme.colorTextSecondary
        font.pixelSize: 11
    }

    component SampleView: Column {
        width: parent.width
        spacing: 8

        Label {
            text: "Выручка по часам"
            color: Theme.colorTextPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }

        ComparisonLine {
            width: parent.width
            percent: -12
            previousPeriodLabel: "1 декабря"
            previousText: "12 400,00"
            currency: "₽"
        }
    }

    Caption {
        text: "HomeCard: загрузка"
    }

    HomeCard {
        width: parent.width
        isLoading: true

        SampleView {}
    }

    Caption {
        text: "FailureNote: не удалось загрузить (одна на экран)"
    }

    FailureNote {
        width: parent.width
        failed: true
        text: "Не удалось загрузить данные: заказы, сравнение с прошлым периодом"
    }

    Caption {
        text: "LoadingNote: сравнение загружается"
    }

    LoadingNote {
        width: parent.width
        loading: true
        text: "Загружается сравнение"
    }

    Caption {
        text: "HomeCard: данные"
    }

    HomeCard {
        width: parent.width

        SampleView {}
    }

    Caption {
        text: "SwipeRefreshLayout: потянули на 1/3, 2/3, до конца; обновление"
    }

    Row {
        width: parent.width
        height: 120
        spacing: 12

        Repeater {
            model: [20, 40, 139, -1]

            Item {
                id: _sample

                required property int modelData

                width: 60
                height: 120

                // The indicator stands where the pull puts it, from 2 above the finger.
                Item {
                    y: 40
                    width: parent.width
                    height: 80

                    SwipeRefreshLayout {
                        id: _indicator

                        parentHeight: 360
                        parentOvershoot: _sample.modelData < 0 ? 0 : _sample.modelData
                        pressed: _sample.modelData >= 0
                        Component.onCompleted: if (_sample.modelData < 0)
                            _indicator.startUpdate()
                    }
                }
            }
        }
    }
}
