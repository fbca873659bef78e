import QtQuick 2.2

// Tells the doctor, in the card or the list, that a change was not stored and
// why. Shown while it holds a text.
Item {
    id: failureNote

    property string text
    property bool displayed: text !== ""
    property int internalHeight: displayed ? label.paintedHeight + 20 : 0

    width: 275
    height: internalHeight
    clip: true

    Behavior on height {
        SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        color: "#f04014"
    }

    Text {
        id: label
        objectName: "failureText"
        x: 10
        y: 10
        width: parent.width - 20
        text: failureNote.text
        wrapMode: Text.WordWrap
        color: "#ffffff"
        font.family: "Arial"
        font.pointSize: 10 * point_factor
        font.bold: true
    }
}
