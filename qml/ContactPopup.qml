import QtQuick 2.2

Rectangle {
    id: root

    signal closeContact
    signal enableDragging

    width: 500
    height: 450
    color: "#00000000"

    Rectangle {
        width: parent.width
        height: 42
        color: "#002457"
        radius: 4

        MouseArea {
            anchors.fill: parent
            onPressed: if (mouse.button === Qt.LeftButton) root.enableDragging()
        }
    }
}
