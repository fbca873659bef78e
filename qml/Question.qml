import QtQuick 2.2
import QtQuick.Controls 1.1

// One collapsible yes/no question. The card fills and reads the two boxes;
// every change of either box is reported through saveIt.
Item {
    id: question

    property string text
    property bool yes: false
    property bool no: false
    property bool changed: false
    property string date
    property bool checked: false
    property ExclusiveGroup exclusiveGroup: null
    property bool displayed: true
    property int internalHeight: 60

    width: 275
    height: internalHeight
    clip: true

    signal saveIt

    // The other box is cleared before this change is reported, so that both
    // reports of a switch carry the final answer.
    onYesChanged: {
        if (yes)
            no = false
        changed = true
        saveIt()
    }
    onNoChanged: {
        if (no)
            yes = false
        changed = true
        saveIt()
    }
    onExclusiveGroupChanged: {
        if (exclusiveGroup)
            exclusiveGroup.bindCheckable(question)
    }

    states: [
        State {
            name: "missing"
            when: !question.displayed
            PropertyChanges { target: question; internalHeight: 0 }
        },
        State {
            name: "base"
            when: !question.checked
            PropertyChanges { target: question; internalHeight: 60 }
        },
        State {
            name: "buttons"
            when: question.checked
            PropertyChanges { target: question; internalHeight: 100 }
            PropertyChanges { target: chevron; rotation: 90 }
            PropertyChanges { target: shortAnswer; opacity: 0 }
        }
    ]

    Behavior on height {
        SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: "#f0f0f0"
    }

    Item {
        id: headerRow
        objectName: "headerRow"
        x: 10
        y: 10
        width: parent.width - 20
        height: 40

        Rectangle {
            anchors.right: label.left
            anchors.rightMargin: 15
            anchors.top: label.top
            width: 4
            height: label.paintedHeight
            color: "#002559"
        }

        // A read-only edit rather than a plain text: it tells where the
        // wrapped text ends, which the short answer must keep clear of.
        TextEdit {
            id: label
            objectName: "label"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: chevron.left
            anchors.rightMargin: 10
            height: parent.height
            text: question.text
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.WordWrap
            readOnly: true
            selectByMouse: false
            activeFocusOnPress: false
            color: "#405a82"
            font.family: "Arial"
            font.pointSize: 9 * point_factor
        }

        Text {
            id: shortAnswer
            objectName: "shortAnswer"
            anchors.right: label.right
            // At the bottom right, unless the text's last line runs under it:
            // then just below that line, so it never covers the question's end.
            property rect lastLine: label.positionToRectangle(label.length)
            property bool meetsText: width > 0 && lastLine.x + 4 > label.width - width
                                     && lastLine.y + lastLine.height > label.height - height
            y: label.y + (meetsText ? lastLine.y + lastLine.height : label.height - height)
            text: question.yes ? "Oui" : (question.no ? "Non" : "")
            color: question.yes ? "#67c265" : "#e12c0d"
            font.family: "Arial"
            font.pointSize: 11 * point_factor
            font.bold: true
            Behavior on opacity {
                SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
            }

            // Below a long question the answer hangs under the header row,
            // whose click area it still belongs to.
            MouseArea {
                anchors.fill: parent
                enabled: !question.checked
                acceptedButtons: Qt.LeftButton
                cursorShape: Qt.PointingHandCursor
                onClicked: question.checked = !question.checked
            }
        }

        Image {
            id: chevron
            objectName: "chevron"
            anchors.right: parent.right
            y: 5
            source: "../images/next.png"
            Behavior on rotation {
                SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.PointingHandCursor
            onClicked: question.checked = !question.checked
        }
    }

    // Collapsed, only the empty top of this row shows: no answer there.
    Row {
        x: 30
        y: headerRow.y + headerRow.height
        height: 40
        spacing: 15
        enabled: question.checked

        // The pair of exclusive answer boxes, "Oui" then "Non".
        Repeater {
            model: [
                { answer: "yes", label: "Oui", colour: "#68c268" },
                { answer: "no", label: "Non", colour: "#e02b0e" }
            ]

            Item {
                objectName: modelData.answer + "Box"
                property bool ticked: question[modelData.answer]
                width: answerLabel.x + answerLabel.width
                height: 40

                Rectangle {
                    id: box
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: 2
                    color: parent.ticked ? modelData.colour : "#c5c5c5"

                    Image {
                        anchors.centerIn: parent
                        source: "../images/tiny-tick.png"
                        visible: parent.parent.ticked
                    }
                }

                Text {
                    id: answerLabel
                    anchors.left: box.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    color: "#002458"
                    font.family: "Arial"
                    font.pointSize: 11 * point_factor
                    font.bold: true
                }

                // A click on the checked box leaves the answer as it is.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onClicked: question[modelData.answer] = true
                }
            }
        }
    }
}
