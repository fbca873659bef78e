import QtQuick 2.2

Rectangle {
    id: container

    default property alias content: contentArea.data
    property string title: "Title"
    property bool noFooterBorder: false

    width: 800
    height: 600
    color: "#002457"
    radius: 4
    border.width: 1
    border.color: "#ffffff"

    signal close
    signal enableDragging

    MouseArea {
        id: dragArea
        objectName: "dragArea"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.right: cross.left
        anchors.rightMargin: 10
        height: 42
        acceptedButtons: Qt.LeftButton
        onPressed: container.enableDragging()
    }

    Image {
        id: logo
        objectName: "logo"
        x: 10
        y: (42 - height) / 2
        width: 74
        height: 28
        source: "../images/logo-dravik.jpg"
    }

    Text {
        id: titleText
        objectName: "title"
        anchors.left: logo.right
        anchors.leftMargin: 10
        anchors.bottom: logo.bottom
        anchors.bottomMargin: 2
        text: container.title
        font.family: "Arial"
        font.pointSize: 9 * point_factor
        color: "#7c879c"
    }

    Image {
        id: cross
        objectName: "cross"
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: (42 - height) / 2
        source: "../images/cross.png"
        opacity: crossArea.containsMouse ? 0.66 : 1

        MouseArea {
            id: crossArea
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: container.close()
        }
    }

    Rectangle {
        id: contentArea
        objectName: "contentArea"
        x: 1
        y: 42
        width: parent.width - 2
        height: parent.height - 42 - (container.noFooterBorder ? 0 : 5)
        color: "#f0f0f0"
        clip: true
    }
}
