import QtQuick 2.2

Item {
    id: item

    property bool genderMale: true
    property bool alwaysBold: false
    property int number: 0
    property string image: genderMale ? "../images/male.png" : "../images/female.png"
    property string text: ""

    width: 275
    height: 38
    state: "base"

    signal clicked

    states: [
        State {
            name: "base"
            PropertyChanges { target: background; color: "#f0f0f0" }
            PropertyChanges { target: label; font.bold: item.alwaysBold }
            PropertyChanges { target: chevron; source: "../images/next-grey.png" }
        },
        State {
            name: "hovered"
            PropertyChanges { target: background; color: "#dfdfdf" }
            PropertyChanges { target: label; font.bold: true }
            PropertyChanges { target: chevron; source: "../images/next.png" }
        }
    ]

    // The white foot under the line separates it from the next one.
    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    Rectangle {
        id: background
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 36
        color: "#f0f0f0"

        Image {
            id: icon
            objectName: "icon"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            source: item.image
        }

        Text {
            id: label
            objectName: "label"
            anchors.left: icon.right
            anchors.leftMargin: 14
            anchors.right: badge.visible ? badge.left : chevron.left
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            // Names are shown as typed: markup in a name is text, never layout.
            textFormat: Text.PlainText
            text: item.text
            color: "#002357"
            font.family: "Arial"
            font.pointSize: 9 * point_factor
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }

        Image {
            id: badge
            objectName: "badge"
            anchors.right: chevron.left
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            source: "../images/counter-tiny.png"
            visible: item.number > 0

            Text {
                objectName: "badgeText"
                anchors.centerIn: parent
                text: item.number
                color: "#ffffff"
                font.family: "Arial"
                font.pointSize: 6 * point_factor
                font.bold: true
            }
        }

        Image {
            id: chevron
            objectName: "chevron"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            source: "../images/next-grey.png"
        }
    }

    MouseArea {
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: item.state = "hovered"
        onExited: item.state = "base"
        onClicked: item.clicked()
    }
}
