import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1

// The card's title bar: back button, name field and gender toggle.
Rectangle {
    id: nameStatus

    property alias name: nameField.text
    property bool genderMale: true

    width: 275
    height: 53
    color: "#66c2b7"

    signal reset

    function focus() {
        nameField.forceActiveFocus()
    }
    // A name shown from a record opens at its start, the family name first;
    // setting the text alone would leave a long name scrolled to its end.
    function showName(text) {
        nameField.text = text
        nameField.cursorPosition = 0
    }

    Item {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        width: parent.height
        height: parent.height

        Image {
            anchors.centerIn: parent
            source: "../images/back.png"
            opacity: backArea.pressed ? 0.8 : (backArea.containsMouse ? 1 : 0.5)
        }

        MouseArea {
            id: backArea
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            onClicked: nameStatus.reset()
        }
    }

    TextField {
        id: nameField
        objectName: "nameField"
        anchors.left: backButton.right
        anchors.leftMargin: 7
        anchors.right: genderToggle.left
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "NOM Prénom"
        // Only the left button does something here: no edit menu.
        menu: null
        font.family: "Arial"
        font.pointSize: 10 * point_factor
        font.bold: true
        style: TextFieldStyle {
            textColor: "#ffffff"
            placeholderTextColor: "#befff8"
            selectionColor: "#ffffff"
            selectedTextColor: "#66c2b7"
            background: Item {}
        }
    }

    Item {
        id: genderToggle
        objectName: "genderToggle"
        anchors.right: parent.right
        width: parent.height
        height: parent.height

        Image {
            objectName: "genderImage"
            anchors.centerIn: parent
            source: nameStatus.genderMale ? "../images/male-big.png" : "../images/female-big.png"
            opacity: genderArea.containsMouse ? 0.6 : 1
        }

        MouseArea {
            id: genderArea
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: nameStatus.genderMale = !nameStatus.genderMale
        }
    }
}
