import QtQuick 2.2

// Tells the doctor, in the card, the list or the main view, that a change was
// not stored or the register could not be read, and why. Shown while it holds
// a text; a text told anew (after the note went) shows afresh.
Item {
    id: failureNote

    property string text
    property bool displayed: text !== ""
    // A white edge above the red keeps the note apart from a red button or
    // row right above it.
    readonly property int edge: 3
    property int internalHeight: displayed ? label.paintedHeight + 20 + edge : 0

    width: 275
    height: internalHeight
    clip: true

    onTextChanged: if (displayed) afresh.restart()

    Behavior on height {
        SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
    }

    NumberAnimation {
        id: afresh
        target: face
        property: "opacity"
        from: 0
        to: 1
        duration: 400
        easing.type: Easing.InOutQuad
    }

    Rectangle {
        objectName: "failureEdge"
        width: parent.width
        height: failureNote.edge
        color: "#ffffff"
    }

    Rectangle {
        id: face
        objectName: "failureFace"
        y: failureNote.edge
        width: parent.width
        height: parent.height - failureNote.edge
        color: "#f04014"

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
}
