import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1

Rectangle {
    id: container

    property string title: ""
    property string internalState: "base"
    property alias launchOnStart: startMenuItem.checked
    property int internalHeight: 174
    property int internalContentHeight: 0
    property int internalContentInternalHeight: 0
    default property alias content: contentArea.data

    width: 275
    height: 174
    color: "#002457"
    radius: 4
    border.color: "#ffffff"
    border.width: 1
    state: internalState

    signal enableDragging
    signal openContact
    signal openList
    signal close
    signal hide
    signal about

    states: [
        State {
            name: "base"
            PropertyChanges { target: container; height: 174; internalHeight: 174 }
        },
        State {
            name: "results"
            PropertyChanges { target: container; height: 326; internalHeight: 326 }
        },
        State {
            name: "detail"
            PropertyChanges {
                target: container
                height: container.internalContentHeight + 100
                internalHeight: container.internalContentInternalHeight + 100
            }
        }
    ]

    Behavior on height {
        SmoothedAnimation { duration: 600; easing.type: Easing.InOutQuad }
    }

    Menu {
        id: contextMenu
        objectName: "contextMenu"

        MenuItem {
            id: startMenuItem
            objectName: "startMenuItem"
            text: "Lancer au démarrage"
            checkable: true
        }
        MenuItem {
            objectName: "aboutMenuItem"
            text: "A propos"
            onTriggered: container.about()
        }
        MenuItem {
            objectName: "quitMenuItem"
            text: "Quitter"
            onTriggered: container.close()
        }
    }

    Item {
        id: header
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 42

        Image {
            id: logo
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            source: "../images/logo-dravik.jpg"
        }

        Text {
            objectName: "title"
            anchors.left: logo.right
            anchors.leftMargin: 5
            anchors.bottom: logo.bottom
            anchors.bottomMargin: 2
            text: container.title
            color: "#7c879c"
            font.family: "Arial"
            font.pointSize: 9 * point_factor
        }

        MouseArea {
            id: dragArea
            objectName: "dragArea"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: contactButton.left
            anchors.rightMargin: 10
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onPressed: {
                if (mouse.button === Qt.LeftButton)
                    container.enableDragging();
            }
            onClicked: {
                if (mouse.button === Qt.RightButton)
                    contextMenu.popup();
            }
        }

        Button {
            id: contactButton
            objectName: "contactButton"
            anchors.right: listButton.left
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            tooltip: "Contacts Dravik"
            style: headerButtonStyle
            iconSource: "../images/contact-button.png"
            onClicked: container.openContact()
        }

        Button {
            id: listButton
            objectName: "listButton"
            anchors.right: cross.left
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            tooltip: "Liste de tous les patients"
            style: headerButtonStyle
            iconSource: "../images/table.png"
            onClicked: container.openList()
        }

        Image {
            id: cross
            objectName: "cross"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: "../images/cross.png"
            opacity: crossArea.pressed ? 0.5 : crossArea.containsMouse ? 0.66 : 1
        }

        // Lies over the cross and everything else in the header, so that a
        // right click or a long press on the cross also reaches the menu.
        MouseArea {
            id: crossArea
            objectName: "crossArea"
            anchors.fill: cross
            z: 10
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: {
                if (mouse.button === Qt.LeftButton)
                    container.hide();
                else
                    contextMenu.popup();
            }
            onPressAndHold: contextMenu.popup()
        }
    }

    Component {
        id: headerButtonStyle

        ButtonStyle {
            padding { top: 0; left: 0; right: 0; bottom: 0 }
            background: Item {}
            label: Image {
                source: control.iconSource
                fillMode: Image.Pad
                opacity: control.pressed ? 0.5 : control.hovered ? 0.66 : 1
            }
        }
    }

    Rectangle {
        id: contentArea
        objectName: "contentArea"
        anchors.left: parent.left
        anchors.leftMargin: 1
        anchors.right: parent.right
        anchors.rightMargin: 1
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        color: "#f9f9f9"
        clip: true
    }
}
