import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1

Item {
    id: results

    property alias model: list.model

    width: 275

    signal selected(string id, string name, bool genderMale)

    ScrollView {
        id: scroll
        objectName: "scroll"
        anchors.fill: parent
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
        verticalScrollBarPolicy: Qt.ScrollBarAsNeeded

        style: ScrollViewStyle {
            transientScrollBars: false
            handleOverlap: 1
            minimumHandleLength: 0
            incrementControl: Item { implicitWidth: 0; implicitHeight: 0 }
            decrementControl: Item { implicitWidth: 0; implicitHeight: 0 }
            corner: Item {}
            frame: Item {}
            scrollBarBackground: Rectangle {
                implicitWidth: 4
                color: "#8192ac"
            }
            handle: Rectangle {
                implicitWidth: 4
                color: "#405c83"

                Rectangle {
                    anchors.centerIn: parent
                    width: 2
                    height: 2
                    color: "#556e91"
                }
            }
        }

        ListView {
            id: list
            objectName: "list"
            boundsBehavior: Flickable.StopAtBounds
            // Lines are made as they scroll into view: lines kept ready
            // beyond the four shown cost every keystroke and show nothing.
            cacheBuffer: 0

            delegate: PatientsItem {
                width: list.width
                text: model.name === null || model.name === undefined ? "" : model.name
                genderMale: model.genderMale ? true : false
                onClicked: results.selected(String(model.id), text, genderMale)
            }
        }
    }
}
