import QtQuick 2.2

// A gate between two questions: the doctor clicks it to go on.
Item {
    id: stepButton

    property bool displayed: true
    property int internalHeight: displayed ? 38 : 0
    property string text: "Si la consultation continue,<br/>cliquez ici"

    width: 275
    height: internalHeight
    clip: true

    signal clicked

    Behavior on height {
        SmoothedAnimation { duration: 200; velocity: -1; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: "#f0f0f0"
    }

    Text {
        objectName: "label"
        anchors.centerIn: parent
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: stepButton.text
        textFormat: Text.RichText
        wrapMode: Text.WordWrap
        color: "#405a82"
        opacity: mouseArea.containsMouse ? 0.7 : 1
        font.family: "Arial"
        font.pointSize: 9 * point_factor
        font.bold: true
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: stepButton.clicked()
    }
}
