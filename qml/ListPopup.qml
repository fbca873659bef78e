import QtQuick 2.2

Rectangle {
    id: root

    property int number: 0
    property var printModel: ({})

    signal closeList
    signal openPatient(string id)
    signal enableDragging
    signal needRefresh
    signal removedPatients(variant list)
    signal requestPrint(string title, variant list)

    function refresh() {
    }

    width: 800
    height: 650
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
