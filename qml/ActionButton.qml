import QtQuick 2.2

// A coloured button with an optional icon.
Item {
    id: actionButton

    property string text
    property string image: "../images/yes-white.png"
    property color backgroundColor: "#55b03b"
    property color hoveredBackgroundColor: "#7abb67"
    property color disabledBackgroundColor: "#a9a9a9"
    property color textColor: "#ffffff"
    property bool textBold: true
    property bool disabled: false

    width: 137
    height: 38

    signal clicked

    // "disabled" comes first so that it wins over the hover.
    states: [
        State {
            name: "disabled"
            when: actionButton.disabled
            PropertyChanges { target: area; color: actionButton.disabledBackgroundColor }
        },
        State {
            name: "hovered"
            when: mouseArea.containsMouse
            PropertyChanges { target: area; color: actionButton.hoveredBackgroundColor }
        },
        State {
            name: "base"
            when: true
            PropertyChanges { target: area; color: actionButton.backgroundColor }
        }
    ]

    Rectangle {
        id: area
        objectName: "area"
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: actionButton.backgroundColor
    }

    Image {
        id: icon
        x: 14
        anchors.verticalCenter: area.verticalCenter
        source: actionButton.image
        visible: actionButton.image !== ""
    }

    Text {
        objectName: "label"
        anchors.left: icon.visible ? icon.right : parent.left
        anchors.leftMargin: icon.visible ? 20 : 5
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: area.verticalCenter
        horizontalAlignment: icon.visible ? Text.AlignLeft : Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        text: actionButton.text
        color: actionButton.textColor
        font.family: "Arial"
        font.pointSize: 9 * point_factor
        font.bold: actionButton.textBold
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        enabled: !actionButton.disabled
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: actionButton.clicked()
    }
}
