import QtQuick 2.2
import QtQuick.Controls 1.1

Rectangle {
    id: tab

    property string title
    property bool checked: false
    property bool hovered: mouseArea.containsMouse
    property color normalColor: "#c8dcfc"
    property color hoveredColor: "#b0ccfd"
    property color checkedColor: "#f9f9f9"
    property color textColor: "#002357"
    property ExclusiveGroup exclusiveGroup: null
    default property alias prepend: prependSlot.data

    color: normalColor

    signal clicked

    onExclusiveGroupChanged: {
        if (exclusiveGroup)
            exclusiveGroup.bindCheckable(tab)
    }

    states: [
        State {
            name: "checked"
            when: tab.checked
            PropertyChanges { target: tab; color: tab.checkedColor }
        },
        State {
            name: "hovered"
            when: tab.hovered && !tab.checked
            PropertyChanges { target: tab; color: tab.hoveredColor }
        },
        State {
            name: "base"
            when: !tab.hovered && !tab.checked
        }
    ]

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        cursorShape: tab.checked ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: {
            tab.checked = true
            tab.clicked()
        }
    }

    Text {
        id: titleText
        anchors.centerIn: parent
        text: tab.title
        font.family: "Arial"
        font.pointSize: 11 * point_factor
        font.bold: true
        color: tab.textColor
    }

    Item {
        id: prependSlot
        anchors.right: titleText.left
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
