import QtQuick 2.2

Rectangle {
    id: button

    width: 72
    height: width / 3
    color: "#ffffff"
    radius: 3

    signal clicked

    BorderImage {
        anchors.fill: parent
        source: "../images/sms-border.png"
        border.left: 3
        border.top: 3
        border.right: 3
        border.bottom: 3
    }

    Text {
        objectName: "label"
        anchors.centerIn: parent
        text: "Envoi SMS"
        font.family: "Arial"
        font.pointSize: Math.max(1, button.width / 8.5)
        color: "#002357"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            button.clicked()
            // Only the fixed page of the SMS service: no patient data goes out.
            Qt.openUrlExternally(deployment.SmsServiceUrl)
        }
    }
}
