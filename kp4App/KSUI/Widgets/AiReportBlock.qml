pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One block of a generated report: figure cards, a table, bars, a bulleted list or anomaly
// notes. Every text comes from the service finished and is shown as it stands, as plain text;
// only a bar's value is computed with. A block of a kind not known here takes no room.
Item {
    id: _root

    required property var block

    readonly property string blockType: _root.textOf(_root.block?.type)
    readonly property string blockTitle: _root.textOf(_root.block?.title)
    readonly property var blockItems: Array.isArray(_root.block?.items) ? _root.block.items : []
    readonly property var tableColumns: Array.isArray(_root.block?.columns) ? _root.block.columns : []
    readonly property var tableRows: Array.isArray(_root.block?.rows) ? _root.block.rows : []
    readonly property real tableCellWidth: DpiSettings.scaling(72)
    readonly property real tableContentWidth: _root.width - DpiSettings.scaling(24)
    // More columns than fit leave the first one no room, never a negative width.
    readonly property real tableFirstCellWidth: Math.max(0, _root.tableContentWidth - Math.max(0, _root.tableColumns.length - 1) * (_root.tableCellWidth + DpiSettings.scaling(8)))
    readonly property real barsMax: {
        let largest = 0
        for (let i = 0; i < _root.blockItems.length; ++i)
            largest = Math.max(largest, _root.numberOf(_root.blockItems[i]?.value))
        return largest > 0 ? largest : 1
    }
    readonly property bool knownType: _root.blockType === "kpi" || _root.blockType === "table" || _root.blockType === "bars" || _root.blockType === "list" || _root.blockType === "anomalies"

    // A value as the text it stands for: nothing for a missing or null one, so 0 still reads
    // "0"; an object or an array as its JSON.
    function textOf(value) {
        if (value === undefined || value === null)
            return ""
        if (typeof value === "object")
            return JSON.stringify(value)
        return String(value)
    }

    // Only a finite number counts; text, null, true and the like count as 0.
    function numberOf(value) {
        return typeof value === "number" && isFinite(value) ? value : 0
    }

    function barFillWidth(trackWidth, value) {
        return Math.max(DpiSettings.scaling(4), trackWidth * _root.numberOf(value) / _root.barsMax)
    }

    function deltaColor(direction) {
        if (direction === "up")
            return Theme.colorGreenDark
        if (direction === "down")
            return Theme.colorRed
        return Theme.colorTextSecondary
    }

    function noteColor(severity) {
        if (severity === "crit")
            return Theme.colorRedLightest
        if (severity === "warn")
            return Theme.colorOrangeLightest
        return Theme.colorBrandLightest
    }

    function stripeColor(severity) {
        if (severity === "crit")
            return Theme.colorRedNeutral
        if (severity === "warn")
            return Theme.colorOrange
        return Theme.colorBrand
    }

    implicitHeight: _root.knownType ? _layouts.height : 0
    height: implicitHeight
    visible: _root.knownType

    component Heading: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(15)
        font.weight: Font.DemiBold
    }

    // Placed by its column rather than by a row positioner, which would skip a first column
    // left without room and pull the others over it.
    component Cell: Label {
        required property int index
        readonly property bool first: index === 0

        x: first ? 0 : _root.tableFirstCellWidth + DpiSettings.scaling(8) + (index - 1) * (_root.tableCellWidth + DpiSettings.scaling(8))
        width: first ? _root.tableFirstCellWidth : _root.tableCellWidth
        horizontalAlignment: first ? Text.AlignLeft : Text.AlignRight
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    // Only the layout of the block's kind is made: each repeater holds one or none.
    Column {
        id: _layouts

        width: _root.width

        Repeater {
            model: _root.blockType === "kpi" ? 1 : 0

            delegate: Flow {
                objectName: "kpiFlow"
                width: _root.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    model: _root.blockItems

                    delegate: Rectangle {
                        id: _card

                        required property var modelData
                        readonly property string delta: _root.textOf(_card.modelData?.delta)

                        objectName: "kpiCard"
                        width: (_root.width - DpiSettings.scaling(8)) / 2
                        height: _cardText.height + DpiSettings.scaling(20)
                        radius: DpiSettings.scaling(12)
                        color: Theme.colorBackgroundSecondary

                        Column {
                            id: _cardText

                            x: DpiSettings.scaling(12)
                            y: DpiSettings.scaling(10)
                            width: _card.width - DpiSettings.scaling(24)
                            spacing: DpiSettings.scaling(2)

                            Label {
                                width: _cardText.width
                                text: _root.textOf(_card.modelData?.label)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.colorTextSecondary
                                font.pixelSize: DpiSettings.fontScaling(12)
                            }

                            Label {
                                width: _cardText.width
                                text: _root.textOf(_card.modelData?.value)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.colorTextPrimary
                                font.pixelSize: DpiSettings.fontScaling(17)
                                font.weight: Font.DemiBold
                            }

                            Label {
                                objectName: "kpiDelta"
                                width: _cardText.width
                                visible: _card.delta !== ""
                                text: _card.delta
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: _root.deltaColor(_card.modelData?.deltaDir)
                                font.pixelSize: DpiSettings.fontScaling(12)
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: _root.blockType === "table" ? 1 : 0

            delegate: Column {
                width: _root.width
                spacing: DpiSettings.scaling(8)

                Heading {
                    width: _root.width
                    text: _root.blockTitle
                }

                Rectangle {
                    objectName: "tableBox"
                    width: _root.width
                    height: _tableRows.height + DpiSettings.scaling(16)
                    radius: DpiSettings.scaling(12)
                    color: Theme.colorBackgroundSecondary

                    Column {
                        id: _tableRows

                        x: DpiSettings.scaling(12)
                        y: DpiSettings.scaling(8)
                        width: _root.tableContentWidth
                        spacing: DpiSettings.scaling(6)

                        Item {
                            objectName: "tableHeader"
                            width: _root.tableContentWidth
                            height: childrenRect.height
                            visible: _root.tableColumns.length > 0

                            Repeater {
                                model: _root.tableColumns

                                delegate: Cell {
                                    required property var modelData

                                    text: _root.textOf(modelData)
                                    color: Theme.colorTextSecondary
                                    font.pixelSize: DpiSettings.fontScaling(12)
                                }
                            }
                        }

                        Repeater {
                            model: _root.tableRows

                            delegate: Item {
                                id: _tableRow

                                required property var modelData

                                objectName: "tableRow"
                                width: _root.tableContentWidth
                                height: childrenRect.height

                                Repeater {
                                    model: Array.isArray(_tableRow.modelData) ? _tableRow.modelData : []

                                    delegate: Cell {
                                        required property var modelData

                                        objectName: "tableCell"
                                        text: _root.textOf(modelData)
                                        color: Theme.colorTextPrimary
                                        font.pixelSize: DpiSettings.fontScaling(13)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: _root.blockType === "bars" ? 1 : 0

            delegate: Column {
                width: _root.width
                spacing: DpiSettings.scaling(8)

                Heading {
                    width: _root.width
                    text: _root.blockTitle
                }

                Repeater {
                    model: _root.blockItems

                    delegate: Item {
                        id: _bar

                        required property var modelData

                        objectName: "barRow"
                        width: _root.width
                        height: _barLabel.height + DpiSettings.scaling(12)

                        Label {
                            id: _barValue

                            x: _bar.width - width
                            text: _root.textOf(_bar.modelData?.text)
                            textFormat: Text.PlainText
                            color: Theme.colorTextSecondary
                            font.pixelSize: DpiSettings.fontScaling(13)
                        }

                        Label {
                            id: _barLabel

                            width: Math.max(0, _bar.width - _barValue.width - DpiSettings.scaling(8))
                            text: _root.textOf(_bar.modelData?.label)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.colorTextPrimary
                            font.pixelSize: DpiSettings.fontScaling(13)
                        }

                        Rectangle {
                            id: _track

                            y: _barLabel.height + DpiSettings.scaling(4)
                            width: _bar.width
                            height: DpiSettings.scaling(6)
                            radius: height / 2
                            color: Theme.colorBackgroundSecondary

                            Rectangle {
                                objectName: "barFill"
                                width: _root.barFillWidth(_track.width, _bar.modelData?.value)
                                height: _track.height
                                radius: height / 2
                                color: Theme.colorBrand
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: _root.blockType === "list" ? 1 : 0

            delegate: Column {
                width: _root.width
                spacing: DpiSettings.scaling(6)

                Item {
                    width: _root.width
                    height: _listHeading.height + DpiSettings.scaling(2)

                    Heading {
                        id: _listHeading

                        width: _root.width
                        text: _root.blockTitle
                    }
                }

                Repeater {
                    model: _root.blockItems

                    delegate: Row {
                        id: _bullet

                        required property var modelData

                        objectName: "listRow"
                        spacing: DpiSettings.scaling(8)

                        Label {
                            text: "•"
                            color: Theme.colorTextSecondary
                            font.pixelSize: DpiSettings.fontScaling(13)
                        }

                        Label {
                            width: _root.width - DpiSettings.scaling(20)
                            text: _root.textOf(_bullet.modelData)
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: Theme.colorTextPrimary
                            font.pixelSize: DpiSettings.fontScaling(13)
                        }
                    }
                }
            }
        }

        Repeater {
            model: _root.blockType === "anomalies" ? 1 : 0

            delegate: Column {
                width: _root.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    model: _root.blockItems

                    delegate: Rectangle {
                        id: _note

                        required property var modelData
                        readonly property var severity: _note.modelData?.severity

                        objectName: "anomalyNote"
                        width: _root.width
                        height: _noteText.height + DpiSettings.scaling(20)
                        radius: DpiSettings.scaling(12)
                        color: _root.noteColor(_note.severity)

                        Rectangle {
                            objectName: "anomalyStripe"
                            x: DpiSettings.scaling(10)
                            y: DpiSettings.scaling(8)
                            width: DpiSettings.scaling(3)
                            height: _note.height - DpiSettings.scaling(16)
                            radius: width / 2
                            color: _root.stripeColor(_note.severity)
                        }

                        Label {
                            id: _noteText

                            x: DpiSettings.scaling(22)
                            y: DpiSettings.scaling(10)
                            width: _note.width - DpiSettings.scaling(34)
                            text: _root.textOf(_note.modelData?.text)
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: Theme.colorTextDark
                            font.pixelSize: DpiSettings.fontScaling(13)
                        }
                    }
                }
            }
        }
    }
}
