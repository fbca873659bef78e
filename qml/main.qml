import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "../js/Bdd.js" as Bdd

Rectangle {
    id: root

    property int number: 0
    property int total: 0

    signal hide
    signal close
    signal openContact
    signal openList
    signal openAbout
    signal enableDragging
    signal needRefresh
    signal ready
    signal autorun(bool autorun)

    function refresh() {
        Bdd.getWaitingNumber(function (row) { root.number = row.count })
        Bdd.getNumber(function (row) { root.total = row.count })
    }
    function openPatient(iid) {
    }
    function removedPatients(list) {
    }
    function setAutorun(autorun) {
    }

    width: 275
    height: 174
    color: "#00000000"

    Rectangle {
        id: header
        width: parent.width
        height: 42
        color: "#002457"
        radius: 4

        MouseArea {
            anchors.fill: parent
            onPressed: if (mouse.button === Qt.LeftButton) root.enableDragging()
        }
    }

    Component.onCompleted: Bdd.init(root.refresh)
}
