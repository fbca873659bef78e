import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1
import QtQuick.LocalStorage 2.0
import "../js/Bdd.js" as Bdd
import "../js/AutocompleteLogic.js" as Logic

Rectangle {
    id: autocomplete

    property alias placeholder: field.placeholderText
    // Fixed roles: the store delivers the search's rows without nulls.
    property ListModel model: ListModel {}
    property alias text: field.text
    property bool active: field.text.length > 0
    property bool hasResults: model.count > 0 && active
    // Why the search of the text could not read the register; empty when it
    // could.
    property string failure: ""

    width: 275
    height: 53
    color: "#8192ad"

    signal changed

    function focus() {
        field.forceActiveFocus();
    }
    function reset() {
        field.text = "";
        focus();
    }

    Timer {
        id: retryTimer
        objectName: "retryTimer"
        interval: Bdd.retryInterval
        repeat: true
        running: autocomplete.failure !== ""
        onTriggered: Logic.retry(field.text)
    }

    Rectangle {
        id: magnifier
        objectName: "magnifier"
        anchors.left: parent.left
        anchors.top: parent.top
        width: 53
        height: 53
        color: "#405b82"

        Image {
            anchors.centerIn: parent
            source: "../images/loop.png"
            opacity: magnifierArea.containsMouse ? 1 : 0.6
        }

        MouseArea {
            id: magnifierArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: autocomplete.changed()
        }
    }

    TextField {
        id: field
        objectName: "field"
        anchors.left: magnifier.right
        anchors.leftMargin: 7
        anchors.right: clearArea.left
        anchors.verticalCenter: parent.verticalCenter
        font.family: "Arial"
        font.pointSize: 10 * point_factor
        style: TextFieldStyle {
            textColor: "#ffffff"
            placeholderTextColor: "#cbd2dd"
            selectionColor: "#ffffff"
            selectedTextColor: "#8192ad"
            renderType: Text.NativeRendering
            background: Item {}
        }
        onTextChanged: {
            Logic.filter(text);
            autocomplete.changed();
        }
    }

    Item {
        id: clearArea
        objectName: "clearArea"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 40

        Image {
            anchors.centerIn: parent
            source: "../images/cross.png"
            opacity: clearMouse.containsMouse ? 1 : 0.33
        }

        MouseArea {
            id: clearMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: autocomplete.reset()
        }
    }

    Component.onCompleted: Bdd.init()
}
