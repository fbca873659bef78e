import QtQuick 2.2

Rectangle {
    id: root

    width: 500
    height: 450
    color: "#00000000"

    signal closeContact
    signal enableDragging

    PopupContainer {
        id: container
        objectName: "container"
        anchors.fill: parent
        clip: true
        title: "Orlimo"
        onClose: root.closeContact()
        onEnableDragging: root.enableDragging()

        Text {
            id: viewTitle
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            text: "Contacts Dravik"
            font.family: "Arial"
            font.pointSize: 25 * point_factor
            font.bold: true
            color: "#002257"
        }

        Item {
            id: pharmacovigilance
            anchors.top: viewTitle.bottom
            anchors.topMargin: 45
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            height: 70

            Text {
                id: pharmacovigilanceHeading
                text: "Pharmacovigilance"
                font.family: "Arial"
                font.pointSize: 12 * point_factor
                color: "#002257"
            }
            Text {
                id: pharmacovigilancePhone
                objectName: "pharmacovigilancePhone"
                anchors.top: pharmacovigilanceHeading.bottom
                anchors.topMargin: 5
                x: 50
                text: deployment.PharmacovigilancePhone
                font.family: "Arial"
                font.pointSize: 10 * point_factor
                font.bold: true
                color: "#405b82"
            }
            Text {
                objectName: "pharmacovigilanceEmail"
                anchors.top: pharmacovigilancePhone.bottom
                anchors.topMargin: 5
                x: 50
                text: deployment.PharmacovigilanceEmail
                font.family: "Arial"
                font.pointSize: 10 * point_factor
                font.bold: true
                color: "#405b82"
            }
        }

        Item {
            id: customerService
            anchors.top: pharmacovigilance.bottom
            anchors.topMargin: 20
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            height: 80

            Text {
                id: customerServiceHeading
                text: "Service client"
                font.family: "Arial"
                font.pointSize: 12 * point_factor
                color: "#002257"
            }
            Text {
                id: openingHours
                anchors.top: customerServiceHeading.bottom
                anchors.topMargin: 5
                x: 50
                text: "Du lundi au vendredi de 8h30 à 18h00 et le samedi de 9h00 à 12h00"
                font.family: "Arial"
                font.pointSize: 9 * point_factor
                color: "#405b82"
            }
            Text {
                id: customerServicePhone
                objectName: "customerServicePhone"
                anchors.top: openingHours.bottom
                anchors.topMargin: 5
                x: 50
                text: deployment.CustomerServicePhone
                font.family: "Arial"
                font.pointSize: 10 * point_factor
                font.bold: true
                color: "#405b82"
            }
            Text {
                objectName: "customerServiceEmail"
                anchors.top: customerServicePhone.bottom
                anchors.topMargin: 5
                x: 50
                text: deployment.CustomerServiceEmail
                font.family: "Arial"
                font.pointSize: 10 * point_factor
                font.bold: true
                color: "#405b82"
            }
        }

        Item {
            id: sites
            anchors.top: customerService.bottom
            anchors.topMargin: 20
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            height: 70

            Text {
                id: sitesHeading
                text: "Sites internet"
                font.family: "Arial"
                font.pointSize: 12 * point_factor
                color: "#002257"
            }
            Text {
                id: patientInfoSite
                objectName: "patientInfoSite"
                anchors.top: sitesHeading.bottom
                anchors.topMargin: 5
                x: 50
                text: String(deployment.PatientInfoSiteUrl).replace(/^[A-Za-z][A-Za-z0-9+.-]*:\/\//, "")
                font.family: "Arial"
                font.pointSize: 10 * point_factor
                font.bold: true
                color: "#405b82"

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Qt.openUrlExternally(deployment.PatientInfoSiteUrl)
                }
            }
            Text {
                objectName: "firmSite"
                anchors.top: patientInfoSite.bottom
                anchors.topMargin: 5
                x: 50
                text: String(deployment.FirmSiteUrl).replace(/^[A-Za-z][A-Za-z0-9+.-]*:\/\//, "")
                font.family: "Arial"
                font.pointSize: 10 * point_factor
                font.bold: true
                color: "#405b82"

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Qt.openUrlExternally(deployment.FirmSiteUrl)
                }
            }
        }
    }
}
