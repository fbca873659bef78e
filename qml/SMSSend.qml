import QtQuick 2.2

// The bar at the foot of a stored card that opens the outside SMS reminder
// page. Nothing of the patient goes with it.
Item {
    id: smsSend

    property bool displayed: true
    property int internalHeight: displayed ? 38 : 0

    width: 275
    height: internalHeight
    clip: true

    signal clicked

    Behavior on height {
        SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        color: mouseArea.containsMouse ? "#4f79b8" : "#6989ba"
    }

    Text {
        anchors.centerIn: parent
        text: "Envoyer le SMS de rappel"
        color: "#ffffff"
        font.family: "Arial"
        font.pointSize: 11 * point_factor
        font.bold: true
    }

    Image {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        source: "../images/next-white.png"
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            smsSend.clicked()
            Qt.openUrlExternally(deployment.SmsServiceUrl)
        }
    }
}
