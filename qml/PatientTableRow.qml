import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1

Rectangle {
    id: row

    property string iid
    property string iname
    property string icreated
    property int itest
    property int irdv1
    property int iconfirmation
    property int irdv2
    property int irdv3
    property var itest_date: null
    property var idate1: null
    property var iconfirmation_date: null
    property var idate2: null
    property var idate3: null
    property string iphone
    property bool ichecked: false
    property bool exchecked: false
    property bool pair: false
    property bool red: false
    property color pairRowColor: "#ffeff1"
    property color rowColor: "#fcdfdf"
    property color pairRowColorHovered: "#ffcccc"
    property color rowColorHovered: "#ffcccc"
    // The five status cells, each { text, marked }, worked out by the list's
    // logic from the flags and dates above.
    property var cells: [
        { text: "", marked: false }, { text: "", marked: false }, { text: "", marked: false },
        { text: "", marked: false }, { text: "", marked: false }
    ]
    readonly property real gap: width * 0.015

    width: 798
    height: 42
    color: pair ? pairRowColor : rowColor

    signal openPatient(string iid)

    // The outgoing state always starts from the entry's own, so that every
    // click changes it and is seen.
    onIcheckedChanged: exchecked = ichecked

    states: [
        State {
            name: "hovered"
            when: checkBand.containsMouse || checkBox.hovered || openBand.containsMouse
            PropertyChanges { target: row; color: row.pair ? row.pairRowColorHovered : row.rowColorHovered }
        },
        State {
            name: "base"
            when: !checkBand.containsMouse && !checkBox.hovered && !openBand.containsMouse
        }
    ]

    MouseArea {
        id: checkBand
        objectName: "checkBand"
        x: 0
        width: row.width * 0.05
        height: row.height
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onClicked: row.exchecked = !row.ichecked
    }

    MouseArea {
        id: openBand
        objectName: "openBand"
        x: row.width * 0.05
        width: row.width - x - row.width * 0.13
        height: row.height
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.openPatient(row.iid)
    }

    Row {
        id: cellsRow
        height: row.height
        spacing: row.gap
        x: row.gap

        Item {
            width: row.width * 0.03
            height: parent.height

            CheckBox {
                id: checkBox
                objectName: "checkBox"
                anchors.centerIn: parent
                checked: row.ichecked
                onClicked: {
                    row.exchecked = checked
                    checked = Qt.binding(function () { return row.ichecked })
                }
                style: CheckBoxStyle {
                    label: Item {}
                    spacing: 0
                    indicator: Rectangle {
                        implicitWidth: 18
                        implicitHeight: 18
                        radius: 2
                        color: control.checked ? "#6888b9" : "#ffffff"
                        Image {
                            anchors.centerIn: parent
                            source: "../images/tiny-tick.png"
                            visible: control.checked
                        }
                    }
                }
            }
        }

        Text {
            objectName: "name"
            width: row.width * 0.19
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            text: row.iname
            font.family: "Arial"
            font.pointSize: 9 * point_factor
            font.bold: true
            color: "#002357"
        }

        Text {
            objectName: "created"
            width: row.width * 0.09
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: row.icreated
            font.family: "Arial"
            font.pointSize: 8 * point_factor
            color: "#002357"
        }

        Repeater {
            model: 5

            Text {
                objectName: "cell" + index
                width: row.width * 0.07
                height: cellsRow.height
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: row.cells[index].text
                font.family: "Arial"
                font.pointSize: 8 * point_factor
                font.bold: row.cells[index].marked
                color: row.cells[index].marked && row.red ? "#e50000" : "#002357"
            }
        }

        Text {
            objectName: "phone"
            width: row.width * 0.09
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: row.iphone
            font.family: "Arial"
            font.pointSize: 8 * point_factor
            color: "#002357"
        }

        Item {
            width: row.width * 0.09
            height: parent.height

            ButtonSMS {
                objectName: "sms"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
            }
        }
    }
}
