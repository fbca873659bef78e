import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1
import QtQuick.LocalStorage 2.0
import "../js/Bdd.js" as Bdd
import "../js/ListLogic.js" as Logic

Rectangle {
    id: root

    property int number: 0
    property var printModel: ({})
    // The title of the rows in printModel: the tab they were read for.
    property string printTitle: ""
    // What the note tells while the rows or the count cannot be read; empty
    // once they have been read.
    property string readFailure: ""

    width: 800
    height: 650
    color: "#00000000"

    signal closeList
    signal openPatient(string id)
    signal enableDragging
    signal needRefresh
    signal removedPatients(variant list)
    signal requestPrint(string title, variant list)

    function refresh() {
        Logic.refresh()
    }

    Component.onCompleted: Bdd.init(Logic.refresh)

    Timer {
        id: retryTimer
        objectName: "retryTimer"
        interval: Bdd.retryInterval
        repeat: true
        running: root.readFailure !== ""
        onTriggered: Logic.retry()
    }

    ListModel {
        id: model
    }

    ExclusiveGroup {
        id: tabsExclusive
    }

    PopupContainer {
        id: container
        anchors.fill: parent
        title: "Orlimo"
        noFooterBorder: true
        onClose: Logic.close()
        onEnableDragging: root.enableDragging()

        Item {
            id: content
            width: 798
            height: parent.height

            TabPopup {
                id: waitingTab
                objectName: "waitingTab"
                width: parent.width / 2
                height: 42
                title: "Patients en attente"
                checked: true
                exclusiveGroup: tabsExclusive
                normalColor: "#fcbbc3"
                hoveredColor: "#ffb4bd"
                checkedColor: "#f8f8f8"
                onCheckedChanged: {
                    if (checked)
                        Logic.showWaiting()
                }

                Image {
                    objectName: "badge"
                    width: 24
                    height: 24
                    source: "../images/counter-big.png"
                    visible: root.number > 0

                    Text {
                        anchors.centerIn: parent
                        text: root.number
                        font.family: "Arial"
                        font.pointSize: 9 * point_factor
                        font.bold: true
                        color: "#ffffff"
                    }
                }
            }

            TabPopup {
                id: allTab
                objectName: "allTab"
                anchors.left: waitingTab.right
                anchors.right: parent.right
                height: 42
                title: "Liste de tous les patients"
                exclusiveGroup: tabsExclusive
                normalColor: "#c8dcfc"
                hoveredColor: "#b0ccfd"
                checkedColor: "#f9f9f9"
                onCheckedChanged: {
                    if (checked)
                        Logic.showAll()
                }
            }

            Rectangle {
                id: tableHeader
                objectName: "tableHeader"
                y: 42
                width: parent.width
                height: 53
                color: waitingTab.checked ? "#e44d5f" : "#6888ba"

                Row {
                    x: tableHeader.width * 0.015
                    height: parent.height
                    spacing: tableHeader.width * 0.015

                    Item {
                        width: tableHeader.width * 0.03
                        height: parent.height

                        CheckBox {
                            id: checkboxAll
                            objectName: "checkboxAll"
                            anchors.centerIn: parent
                            onCheckedChanged: Logic.tickAll(checked)
                            style: CheckBoxStyle {
                                label: Item {}
                                spacing: 0
                                indicator: Rectangle {
                                    implicitWidth: 18
                                    implicitHeight: 18
                                    radius: 2
                                    color: control.checked ? "#95a3b8" : "#ffffff"
                                    Image {
                                        anchors.centerIn: parent
                                        source: "../images/tiny-tick.png"
                                        visible: control.checked
                                    }
                                }
                            }
                        }
                    }

                    Repeater {
                        model: [
                            { text: "Nom du patient", width: 0.19 },
                            { text: "Date<br/>1<sup>er</sup> RDV", width: 0.09 },
                            { text: "Tests<br/>cutanés", width: 0.07 },
                            { text: "RDV bilan<br/>allergo.", width: 0.07 },
                            { text: "Allergie<br/>confirmée", width: 0.07 },
                            { text: "RDV<br/>1<sup>ère</sup> prise", width: 0.07 },
                            { text: "RDV bilan<br/>fin de saison", width: 0.07 },
                            { text: "Téléphone", width: 0.09 },
                            { text: "Rappel SMS", width: 0.09 }
                        ]

                        Text {
                            width: tableHeader.width * modelData.width
                            height: tableHeader.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            textFormat: index === 0 ? Text.PlainText : Text.RichText
                            text: modelData.text
                            font.family: "Arial"
                            font.pointSize: 8 * point_factor
                            font.bold: true
                            color: "#ffffff"
                        }
                    }
                }
            }

            Rectangle {
                id: body
                objectName: "body"
                anchors.top: tableHeader.bottom
                // The note takes room of its own: no row ever lies under it.
                anchors.bottom: failureNote.top
                width: parent.width
                color: waitingTab.checked ? "#f9f9f9" : "#c0cded"

                ScrollView {
                    anchors.fill: parent
                    horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff
                    style: ScrollViewStyle {
                        transientScrollBars: false
                        incrementControl: Item {}
                        decrementControl: Item {}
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
                        id: table
                        objectName: "table"
                        model: model
                        delegate: PatientTableRow {
                            width: 798
                            iid: model.id
                            iname: model.name
                            icreated: model.created_format
                            itest: model.test
                            irdv1: model.rdv1
                            iconfirmation: model.confirmation
                            irdv2: model.rdv2
                            irdv3: model.rdv3
                            itest_date: model.test_date
                            idate1: model.date1
                            iconfirmation_date: model.confirmation_date
                            idate2: model.date2
                            idate3: model.date3
                            iphone: model.phone
                            ichecked: model.checked
                            cells: Logic.statusCells({
                                test: itest, test_date: itest_date,
                                rdv1: irdv1, date1: idate1,
                                confirmation: iconfirmation, confirmation_date: iconfirmation_date,
                                rdv2: irdv2, date2: idate2,
                                rdv3: irdv3, date3: idate3
                            })
                            pair: index % 2 === 0
                            red: waitingTab.checked
                            pairRowColor: waitingTab.checked ? "#ffeff1" : "#f9f9f9"
                            rowColor: waitingTab.checked ? "#fcdfdf" : "#e5e8ed"
                            pairRowColorHovered: waitingTab.checked ? "#ffcccc" : "#d8e0ed"
                            rowColorHovered: waitingTab.checked ? "#ffcccc" : "#d8e0ed"
                            onExcheckedChanged: Logic.checkIt(index, exchecked)
                            onOpenPatient: root.openPatient(iid)
                        }
                    }
                }
            }

            FailureNote {
                id: failureNote
                objectName: "failureNote"
                anchors.bottom: footer.top
                width: parent.width
            }

            Rectangle {
                id: footer
                objectName: "footer"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 1
                width: parent.width
                height: 42
                color: "#009cff"

                Rectangle {
                    id: printBar
                    objectName: "printBar"
                    anchors.left: parent.left
                    anchors.right: trash.left
                    y: 2
                    height: parent.height - 2
                    color: "#002457"

                    Row {
                        anchors.centerIn: parent
                        spacing: 5
                        opacity: printArea.containsMouse ? 0.6 : 1

                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            fillMode: Image.PreserveAspectFit
                            source: "../images/printer.png"
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Imprimer"
                            font.family: "Arial"
                            font.pointSize: 11 * point_factor
                            font.bold: true
                            color: "#ffffff"
                        }
                    }

                    MouseArea {
                        id: printArea
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Logic.print()
                    }
                }

                Item {
                    id: trash
                    objectName: "trash"
                    anchors.right: parent.right
                    width: 42
                    height: 42

                    Image {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        fillMode: Image.PreserveAspectFit
                        source: "../images/trash.png"
                        opacity: trashArea.containsMouse ? 0.6 : 1
                    }

                    MouseArea {
                        id: trashArea
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Logic.deleteChecked()
                    }
                }
            }
        }
    }
}
