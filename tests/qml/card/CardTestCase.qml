import QtQuick 2.2
import QtTest 1.1
import QtQuick.LocalStorage 2.0
import "qrc:///qml"
import "qrc:///js/Bdd.js" as Bdd

// A card with its title bar, wired as the main view wires them, on the real
// store; every test starts from an empty register and a fresh card, as after
// the program starts.
TestCase {
    id: testCase

    property Item fixture
    property Item detail: fixture ? fixture.detail : null
    property Item nameStatus: fixture ? fixture.nameStatus : null
    property SignalSpy refreshes: fixture ? fixture.refreshes : null
    property SignalSpy cancels: fixture ? fixture.cancels : null
    // Presses that the card and its title bar leave to what lies beneath.
    property int pressesBeneath: fixture ? fixture.pressesBeneath : 0
    readonly property var dateColumns: ({ test: "test_date", rdv1: "date1", confirmation: "confirmation_date",
                                          rdv2: "date2", rdv3: "date3" })
    readonly property var pieceOf: ({ test: "test", rdv1: "question1", confirmation: "confirmation",
                                      rdv2: "question2", rdv3: "question3" })
    readonly property var keys: ["test", "rdv1", "confirmation", "rdv2", "rdv3"]

    when: windowShown

    // A register that refuses every change, as one the doctor may not write
    // to, until allowed again. It holds for the one connection that every
    // copy of the store shares.
    function setWritable(writable) {
        LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000)
                .transaction(function (tx) {
                    tx.executeSql("PRAGMA query_only = " + (writable ? "0" : "1"))
                })
    }

    function cleanup() {
        setWritable(true)
    }

    function init() {
        Bdd.init()
        Bdd.select(null, function (rows) {
            Bdd.removeList(rows.map(function (row) { return row.id }))
        })
        urlRecorder.clear()
        fixture = createTemporaryObject(fixtureComponent, testCase.parent)
        verify(fixture)
    }

    function todayIso() {
        return Qt.formatDate(new Date(), "yyyy-MM-dd")
    }

    function todayShown() {
        return Qt.formatDate(new Date(), "dd/MM/yyyy")
    }

    function piece(name) {
        var item = findChild(detail, pieceOf[name] || name)
        verify(item, name)
        return item
    }

    function stored(id) {
        var row = null
        Bdd.get(id, function (record) { row = record })
        return row
    }

    function forget(id) {
        Bdd.remove(id)
    }

    function patientCount() {
        var count = -1
        Bdd.getNumber(function (row) { count = row.count })
        return count
    }

    // Stores a patient as an earlier session left it.
    function seed(fields) {
        var id
        var record = { name: "MARTIN Paul", genderMale: true, phone: "0611223344", created: "2014-04-10" }
        for (var key in fields)
            record[key] = fields[key]
        Bdd.insert(record, function (insertId) { id = insertId })
        record.id = id
        record.last = ""
        record.notification_date = fields.notification_date || "2014-09-15"
        Bdd.update(record)
        return id
    }

    // Every piece at its target: one growing while another shrinks keeps
    // the sums equal, so the card's own heights are not enough.
    function settle() {
        var names = ["header", "failureNote", "test", "question1", "step1", "confirmation", "question2", "step2",
                     "question3", "sms"]
        tryVerify(function () {
            return names.every(function (name) {
                var item = findChild(detail, name)
                return item.height === item.internalHeight
            })
        }, 10000, "animations end")
    }

    function open(id) {
        detail.load(id)
        nameStatus.focus()
        settle()
    }

    function openNew(name) {
        detail.load("", name)
        nameStatus.focus()
        settle()
    }

    // Types at the end of a field's text.
    function typeInto(item, text) {
        mouseClick(item)
        tryCompare(item, "activeFocus", true)
        keyClick(Qt.Key_End)
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
    }

    function erase(item) {
        mouseClick(item)
        tryCompare(item, "activeFocus", true)
        keySequence(StandardKey.SelectAll)
        keyClick(Qt.Key_Delete)
    }

    // Answers a step as the doctor does: opens the question if needed, then
    // clicks the box.
    function answer(key, box) {
        var question = piece(key)
        verify(question.displayed, key + " is shown")
        settle()
        if (!question.checked) {
            mouseClick(findChild(question, "headerRow"))
            settle()
        }
        var target = findChild(question, box === "Oui" ? "yesBox" : "noBox")
        mouseClick(target, 9, target.height / 2)
        settle()
    }

    function clickButton(name) {
        tryCompare(piece("header"), "height", 138)
        mouseClick(piece(name))
        settle()
    }

    function shownPieces() {
        var names = ["test", "question1", "step1", "confirmation", "question2", "step2", "question3", "sms"]
        return names.filter(function (name) { return findChild(detail, name).displayed })
    }

    Component {
        id: fixtureComponent

        Item {
            property alias detail: detail
            property alias nameStatus: nameStatus
            property alias refreshes: refreshes
            property alias cancels: cancels
            property alias pressesBeneath: beneath.presses
            width: 275
            height: 900

            MouseArea {
                id: beneath
                property int presses: 0
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: ++presses
            }

            NameStatus {
                id: nameStatus
                onReset: detail.reset()
            }
            Detail {
                id: detail
                anchors.top: nameStatus.bottom
                nameStatus: nameStatus
                externalName: nameStatus.name
                externalGenderMale: nameStatus.genderMale
                onCanceled: detail.reset()
            }
            SignalSpy { id: refreshes; target: detail; signalName: "needRefresh" }
            SignalSpy { id: cancels; target: detail; signalName: "canceled" }
        }
    }
}
