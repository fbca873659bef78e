import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "../js/Bdd.js" as Bdd

Rectangle {
    id: root

    property int number: 0
    property int total: 0
    property int internalHeight: container.internalHeight
    // Why the counts could not be read at the last try; empty when they were.
    property string countsFailure: ""

    width: 275
    height: internalHeight
    color: "#00000000"

    signal hide
    signal close
    signal openContact
    signal openList
    signal openAbout
    signal enableDragging
    signal needRefresh
    signal ready
    signal autorun(bool autorun)
    signal countsRenewed

    // The service reads number and total right after this returns; the store
    // answers synchronously, so both are set by then.
    function refresh() {
        Bdd.readCounts(root);
    }
    function openPatient(iid) {
        detail.load(iid);
        root.state = "open";
        nameContainer.focus();
    }
    function openNewPatient() {
        detail.load("", autocomplete.text);
        root.state = "open";
        nameContainer.focus();
    }
    function closePatient() {
        detail.reset();
        autocomplete.reset();
        root.state = "close";
        autocomplete.focus();
    }
    // Ids come as numbers from the list view and as text from the card:
    // compare them as text. A new card has no id and is never closed here.
    function removedPatients(list) {
        if (!list || list.length === undefined)
            return;
        var current = detail.currentId;
        if (current === undefined || current === null || String(current) === "")
            return;
        for (var i = 0; i < list.length; ++i) {
            if (list[i] !== undefined && list[i] !== null && String(list[i]) === String(current)) {
                closePatient();
                return;
            }
        }
    }
    function setAutorun(autorun) {
        container.launchOnStart = autorun ? true : false;
    }

    // Grow at once; shrink only once the frame has finished its own animation
    // and no taller target has come in the meantime.
    onInternalHeightChanged: {
        delayResize.stop();
        if (internalHeight < height)
            delayResize.start();
        else
            height = internalHeight;
    }
    onHeightChanged: console.log(height)

    states: [
        State {
            name: "close"
            PropertyChanges { target: listContainer; anchors.leftMargin: 0 }
            PropertyChanges { target: autocomplete; opacity: 1; z: 2 }
            PropertyChanges { target: nameContainer; opacity: 0; z: 1 }
        },
        State {
            name: "open"
            PropertyChanges { target: listContainer; anchors.leftMargin: -root.width }
            PropertyChanges { target: autocomplete; opacity: 0; z: 1 }
            PropertyChanges { target: nameContainer; opacity: 1; z: 2 }
        }
    ]

    transitions: Transition {
        PropertyAnimation {
            properties: "anchors.leftMargin,opacity"
            duration: 600
            easing.type: Easing.InOutQuad
        }
    }

    Timer {
        id: delayReady
        interval: 2000
        repeat: false
        onTriggered: root.ready()
    }

    Timer {
        id: countsRetry
        objectName: "countsRetry"
        interval: Bdd.retryInterval
        repeat: true
        running: root.countsFailure !== ""
        onTriggered: Bdd.retryCounts(root)
    }

    Timer {
        id: delayResize
        interval: 1000
        repeat: false
        onTriggered: root.height = root.internalHeight
    }

    Container {
        id: container
        objectName: "container"
        anchors.left: parent.left
        anchors.top: parent.top
        title: "Orlimo"
        internalState: root.state === "open" ? "detail"
                                             : autocomplete.hasResults || failureNote.displayed ? "results" : "base"
        internalContentHeight: detail.height
        internalContentInternalHeight: detail.internalHeight
        onEnableDragging: root.enableDragging()
        onOpenContact: root.openContact()
        onOpenList: root.openList()
        onClose: root.close()
        onHide: root.hide()
        onAbout: root.openAbout()
        onLaunchOnStartChanged: root.autorun(launchOnStart)

        Autocomplete {
            id: autocomplete
            objectName: "autocomplete"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            z: 2
            placeholder: "NOM Prénom"
            onChanged: root.state = "close"
        }

        NameStatus {
            id: nameContainer
            objectName: "nameContainer"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            opacity: 0
            z: 1
            onReset: root.closePatient()
        }

        Item {
            id: listContainer
            objectName: "listContainer"
            width: 275
            anchors.top: autocomplete.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 0

            // The search's own failure first: it stands in for the results.
            FailureNote {
                id: failureNote
                objectName: "failureNote"
                anchors.top: parent.top
                text: autocomplete.failure !== "" ? autocomplete.failure : root.countsFailure
            }

            PatientsItem {
                id: addLink
                objectName: "addLink"
                anchors.top: failureNote.bottom
                // No new card offered for a name the search could not look up.
                height: autocomplete.failure === "" ? 38 : 0
                visible: height > 0
                image: "../images/add.png"
                text: autocomplete.active ? "Créer la fiche patient" : "Nouvelle fiche patient"
                onClicked: root.openNewPatient()
            }

            PatientsResults {
                id: results
                objectName: "results"
                anchors.top: addLink.bottom
                anchors.bottom: tableLink.top
                model: autocomplete.model
                opacity: autocomplete.hasResults ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: 500; easing.type: Easing.InOutQuad }
                }
                onSelected: root.openPatient(id)
            }

            PatientsItem {
                id: tableLink
                objectName: "tableLink"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: -2
                image: "../images/tab-button.png"
                text: "Liste des patients en attente"
                number: root.number
                onClicked: root.openList()
            }
        }

        Item {
            id: detailContainer
            objectName: "detailContainer"
            width: 275
            anchors.top: autocomplete.bottom
            anchors.bottom: parent.bottom
            anchors.left: listContainer.right

            Detail {
                id: detail
                objectName: "detail"
                anchors.left: parent.left
                anchors.top: parent.top
                nameStatus: nameContainer
                externalName: nameContainer.name
                externalGenderMale: nameContainer.genderMale
                onCanceled: root.closePatient()
                onNeedRefresh: root.needRefresh()
            }
        }
    }

    Component.onCompleted: {
        // From here on the height is set only by the rule above.
        height = internalHeight;
        Bdd.init(root.refresh);
        delayReady.start();
        autocomplete.focus();
    }
}
