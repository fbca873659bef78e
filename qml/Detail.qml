import QtQuick 2.2
import QtQuick.Controls 1.1
import QtQuick.Controls.Styles 1.1
import QtQuick.LocalStorage 2.0
import "../js/Bdd.js" as Bdd

// The patient card: telephone, first-appointment date and the five follow-up
// questions. Answers are stored the moment they are given; name, gender and
// telephone when "Enregistrer" is clicked.
Item {
    id: detail

    property var model: ({})
    property string currentId
    property string externalName
    property bool externalGenderMale: true
    property Item nameStatus
    property string notification_date
    property bool loaded: false
    // The stored patient could not be read: the card shows why, and no answer.
    property bool unread: false
    // The gates belong to the card, not to a patient: a gate left pending on
    // one card is pending on the next one opened.
    property bool stepPassed: true
    property bool step2Passed: true
    // From the start of a save until it is released, and after a delete.
    property bool validateHeld: false
    readonly property bool stored: currentId !== ""
    readonly property bool editing: state === "buttons"
    readonly property var steps: [
        { key: "test", question: test, dateColumn: "test_date" },
        { key: "rdv1", question: question1, dateColumn: "date1" },
        { key: "confirmation", question: confirmation, dateColumn: "confirmation_date" },
        { key: "rdv2", question: question2, dateColumn: "date2" },
        { key: "rdv3", question: question3, dateColumn: "date3" }
    ]
    property int internalHeight: header.internalHeight + failureNote.internalHeight + test.internalHeight
                                 + question1.internalHeight + step1.internalHeight
                                 + confirmation.internalHeight + question2.internalHeight
                                 + step2.internalHeight + question3.internalHeight
                                 + sms.internalHeight

    width: 275
    height: header.height + failureNote.height + test.height + question1.height + step1.height
            + confirmation.height + question2.height + step2.height + question3.height
            + sms.height
    state: "base"

    signal canceled
    signal needRefresh

    function load(newId, name) {
        loaded = false
        unread = false
        failureNote.text = ""
        if (newId === undefined || newId === null || newId === "") {
            currentId = ""
            model = {}
            displayModel()
            loaded = true
            // Set last, so that a search text opens the card with its buttons.
            if (name)
                nameStatus.name = name
        } else {
            currentId = String(newId)
            read()
        }
    }

    // Reads the stored patient into the card. A card that cannot be read
    // shows none of a patient's values, only why, and nothing can be saved
    // from it until it has been read.
    function read() {
        failureNote.text = Bdd.tryRead(function () { Bdd.get(currentId, showRecord) },
                                       "La fiche du patient n'a pas pu être lue")
        unread = failureNote.text !== ""
        if (unread) {
            model = {}
            displayModel()
            createdText.text = ""
        }
    }

    function showRecord(record) {
        model = record
        displayModel()
        loaded = true
    }

    function reset() {
        state = "base"
        failureNote.text = ""
        validateHeld = false
        loaded = false
        unread = false
        currentId = ""
        model = {}
        displayModel()
        test.checked = true
    }

    function displayModel() {
        if (nameStatus) {
            nameStatus.showName(model.name || "")
            nameStatus.genderMale = model.genderMale !== false && model.genderMale !== 0
        }
        phoneField.text = model.phone || ""
        createdText.text = model.created_format || getToday()
        notification_date = model.notification_date || ""
        // In screen order, so that the furthest step reached ends up expanded.
        for (var i = 0; i < steps.length; ++i) {
            var question = steps[i].question
            var date = model[steps[i].dateColumn] || ""
            var flag = model[steps[i].key]
            if (date === "") {
                question.yes = false
                question.no = false
            } else if (flag === 0 || flag === false) {
                question.no = true
            } else {
                question.yes = true
            }
            question.date = date
        }
    }

    function save(q) {
        if (!loaded)
            return
        validateHeld = true
        failureNote.text = ""
        var gates = [stepPassed, step2Passed]
        var record = buildData(q)
        if (!stored) {
            failureNote.text = Bdd.attempt(function () {
                Bdd.insert(record, function (insertId) {
                    validateHeld = false
                    state = "base"
                    currentId = insertId
                    notification_date = Bdd.today()
                    needRefresh()
                })
            }, "Le patient n'a pas été enregistré")
            validateHeld = false
        } else {
            record.id = currentId
            failureNote.text = Bdd.attempt(function () {
                Bdd.update(record, function () {
                    cancel()
                    needRefresh()
                })
            }, "La modification n'a pas été enregistrée")
            validateHeld = false
            if (failureNote.text === "")
                state = "base"
            else if (q)
                restore(gates)
        }
    }

    // Back to what the card showed before the answer that could not be
    // stored: the loaded record and the gates as they stood. A switch of
    // answer reports twice; its second report must not store the answer put
    // back here, so saves wait until this click is over.
    function restore(gates) {
        loaded = false
        stepPassed = gates[0]
        step2Passed = gates[1]
        displayModel()
        Qt.callLater(function () { loaded = true })
    }

    function buildData(q) {
        var record = {
            name: externalName,
            genderMale: externalGenderMale,
            phone: phoneField.text,
            created: formatDate(createdText.text),
            last: "",
            notification_date: notification_date
        }
        var at = -1
        for (var i = 0; i < steps.length; ++i) {
            if (steps[i].key === q)
                at = i
        }
        if (at >= 0) {
            // An answer closes the gates that lie after it.
            if (at <= 1)
                stepPassed = false
            if (at <= 3)
                step2Passed = false
            var answered = steps[at].question
            if (answered.changed) {
                answered.changed = false
                answered.date = formatDate(getToday())
                record.last = q
            }
            // Later steps become unanswered: the store goes by the date.
            for (i = at + 1; i < steps.length; ++i) {
                steps[i].question.changed = false
                steps[i].question.date = ""
            }
            if (q === "test" && test.date !== "" && test.yes)
                stepPassed = true
        }
        for (i = 0; i < steps.length; ++i) {
            record[steps[i].key] = steps[i].question.yes
            record[steps[i].dateColumn] = steps[i].question.date
        }
        return record
    }

    function remove() {
        if (loaded && stored) {
            failureNote.text = ""
            failureNote.text = Bdd.attempt(function () { Bdd.remove(currentId) },
                                           "Le patient n'a pas été supprimé")
            if (failureNote.text !== "")
                return
            needRefresh()
            validateHeld = true
            state = "base"
        }
        canceled()
    }

    function cancel() {
        state = "base"
        failureNote.text = ""
        loaded = false
        if (stored)
            read()
        else
            canceled()
    }

    function getToday() {
        return Qt.formatDate(new Date(), "dd/MM/yyyy")
    }

    function formatDate(d) {
        if (typeof d !== "string" || d === "")
            return ""
        var parts = d.split("/")
        if (parts.length !== 3)
            return ""
        return parts[2] + "-" + parts[1] + "-" + parts[0]
    }

    // The doctor edits the name, the gender or the telephone: the card shows
    // its buttons, and a note about an earlier action goes.
    function edited() {
        if (!loaded)
            return
        state = "buttons"
        failureNote.text = ""
    }

    onExternalNameChanged: edited()
    onExternalGenderMaleChanged: edited()
    Component.onCompleted: Bdd.init()

    states: [
        State {
            name: "base"
            PropertyChanges { target: header; internalHeight: 100 }
        },
        State {
            name: "buttons"
            PropertyChanges { target: header; internalHeight: 138 }
        }
    ]

    ExclusiveGroup { id: collapsableGroup }

    // A card that could not be read is read again by itself while it says so.
    Timer {
        id: readRetry
        objectName: "readRetry"
        interval: Bdd.retryInterval
        repeat: true
        running: detail.unread
        onTriggered: Bdd.again(detail.read)
    }

    Column {
        width: parent.width

        Rectangle {
            id: header
            objectName: "header"
            property int internalHeight: 100
            width: parent.width
            height: internalHeight
            color: "#f0f0f0"
            clip: true

            Behavior on height {
                SmoothedAnimation { duration: 300; velocity: -1; easing.type: Easing.InOutQuad }
            }

            Item {
                id: phoneRow
                x: 10
                y: 10
                width: parent.width - 20
                height: 40

                Image {
                    id: phoneIcon
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    source: "../images/phone.png"
                }
                Text {
                    id: phoneLabel
                    anchors.left: phoneIcon.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Téléphone :"
                    color: "#405b82"
                    font.family: "Arial"
                    font.pointSize: 11 * point_factor
                }
                TextField {
                    id: phoneField
                    objectName: "phoneField"
                    anchors.left: phoneLabel.right
                    anchors.leftMargin: 5
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    maximumLength: 14
                    placeholderText: "06..."
                    // Only the left button does something here: no edit menu.
                    menu: null
                    font.family: "Arial"
                    font.pointSize: 11 * point_factor
                    font.bold: true
                    style: TextFieldStyle {
                        textColor: "#405b82"
                        placeholderTextColor: "#68717d"
                        selectionColor: "#405b82"
                        selectedTextColor: "#f0f0f0"
                        background: Item {}
                    }
                    onTextChanged: detail.edited()
                }
            }

            Item {
                id: dateRow
                x: 10
                anchors.top: phoneRow.bottom
                width: phoneRow.width
                height: 40

                Image {
                    id: calendarIcon
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    source: "../images/calendar.png"
                }
                Item {
                    anchors.left: calendarIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 34

                    Text {
                        anchors.top: parent.top
                        text: "Date du 1<sup>er</sup> rendez-vous :"
                        textFormat: Text.RichText
                        color: "#405b82"
                        font.family: "Arial"
                        font.pointSize: 11 * point_factor
                    }
                    Text {
                        id: createdText
                        objectName: "createdText"
                        anchors.bottom: parent.bottom
                        color: "#405b82"
                        font.family: "Arial"
                        font.pointSize: 11 * point_factor
                        font.bold: true
                    }
                }
            }

            Row {
                anchors.top: dateRow.bottom
                anchors.topMargin: 11
                width: parent.width
                height: 38

                ActionButton {
                    id: validate
                    objectName: "validate"
                    readonly property bool deleting: detail.stored && detail.externalName === ""
                    width: parent.width / 2
                    text: deleting ? "Supprimer" : "Enregistrer"
                    image: deleting ? "../images/no-white.png" : "../images/yes-white.png"
                    backgroundColor: deleting ? "#f04014" : "#68c268"
                    hoveredBackgroundColor: deleting ? "#da1f0a" : "#4ac74a"
                    disabled: detail.validateHeld || (!detail.stored && detail.externalName === "")
                    onClicked: deleting ? detail.remove() : detail.save()
                }
                ActionButton {
                    objectName: "cancelButton"
                    width: parent.width - validate.width
                    text: "Annuler"
                    image: ""
                    textBold: false
                    backgroundColor: "#7d7d7d"
                    hoveredBackgroundColor: "#5b5b5b"
                    onClicked: detail.cancel()
                }
            }
        }

        FailureNote {
            id: failureNote
            objectName: "failureNote"
        }
        Question {
            id: test
            objectName: "test"
            text: "Avez-vous pratiqué des tests cutanés sur le patient ?"
            exclusiveGroup: collapsableGroup
            checked: true
            displayed: detail.stored && !detail.editing && !detail.unread
            onSaveIt: detail.save("test")
        }
        Question {
            id: question1
            objectName: "question1"
            text: "Le patient souhaite-t-il prendre rdv pour son bilan allergologique ?"
            exclusiveGroup: collapsableGroup
            displayed: test.displayed && test.no && !detail.editing
            onDisplayedChanged: if (displayed) checked = true
            onSaveIt: detail.save("rdv1")
        }
        StepButton {
            id: step1
            objectName: "step1"
            text: "Si vous avez les résultats du bilan,<br/>cliquez ici"
            displayed: !detail.stepPassed && !detail.editing && question1.yes
            onClicked: detail.stepPassed = true
        }
        Question {
            id: confirmation
            objectName: "confirmation"
            text: "Confirmation de l'allergie au pollen de graminés ?"
            exclusiveGroup: collapsableGroup
            // Gate 1 stands only on the work-up road; skin tests answered
            // "Oui" lead here directly, so a gate left pending on another card
            // must not hide this question where no gate can be clicked.
            displayed: !detail.editing && ((question1.displayed && question1.yes && detail.stepPassed)
                                           || (test.displayed && test.yes))
            onDisplayedChanged: if (displayed) checked = true
            onSaveIt: detail.save("confirmation")
        }
        Question {
            id: question2
            objectName: "question2"
            text: "Le patient souhaite-t-il prendre rdv pour la première prise au cabinet ?"
            exclusiveGroup: collapsableGroup
            displayed: confirmation.displayed && confirmation.yes && !detail.editing
            onDisplayedChanged: if (displayed) checked = true
            onSaveIt: detail.save("rdv2")
        }
        StepButton {
            id: step2
            objectName: "step2"
            text: "Si la 1<sup>ère</sup> prise au cabinet a été effectuée,<br/>cliquez ici"
            displayed: !detail.step2Passed && !detail.editing && question2.yes
            onClicked: detail.step2Passed = true
        }
        Question {
            id: question3
            objectName: "question3"
            text: "Le patient souhaite-t-il prendre rdv pour son bilan de fin de saison ?"
            exclusiveGroup: collapsableGroup
            displayed: question2.displayed && question2.yes && !detail.editing && detail.step2Passed
            onDisplayedChanged: if (displayed) checked = true
            onSaveIt: detail.save("rdv3")
        }
        SMSSend {
            id: sms
            objectName: "sms"
            displayed: detail.stored && !detail.unread
        }
    }
}
