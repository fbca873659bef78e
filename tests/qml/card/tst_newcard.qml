import QtQuick 2.2
import QtTest 1.1

Item {
    width: 300
    height: 1000

    CardTestCase {
        id: cardTest
        name: "NewCard"

        function test_blankCardAndItsButtons_data() {
            return [
                { tag: "name typed", act: function (t) { t.typeInto(t.findChild(t.nameStatus, "nameField"), "DURAND") }, enabled: true },
                { tag: "gender toggled", act: function (t) { t.mouseClick(t.findChild(t.nameStatus, "genderToggle")) }, enabled: false },
                { tag: "telephone typed", act: function (t) { t.typeInto(t.piece("phoneField"), "06") }, enabled: false }
            ]
        }

        function test_blankCardAndItsButtons(data) {
            openNew("")
            compare(detail.state, "base")
            compare(detail.currentId, "")
            compare(detail.loaded, true)
            compare(shownPieces(), [], "a new card shows only its header")
            compare(piece("header").height, 100)
            compare(piece("createdText").text, todayShown())
            compare(nameStatus.name, "")
            compare(nameStatus.genderMale, true)

            data.act(cardTest)
            compare(detail.state, "buttons")
            compare(piece("header").internalHeight, 138, "the target height is published at once")
            tryCompare(piece("header"), "height", 138)
            compare(piece("validate").text, "Enregistrer")
            compare(piece("validate").disabled, !data.enabled)
            compare(piece("cancelButton").disabled, false)
            compare(shownPieces(), [], "still nothing but the header")
            compare(detail.internalHeight, 138)
            if (!data.enabled) {
                mouseClick(piece("validate"))
                compare(patientCount(), 0, "a greyed-out button stores nothing")
                compare(refreshes.count, 0)
            }
        }

        function test_searchTextOpensWithButtons() {
            openNew("LEROY")
            compare(nameStatus.name, "LEROY")
            compare(detail.state, "buttons")
            compare(piece("validate").disabled, false)
            erase(findChild(nameStatus, "nameField"))
            compare(nameStatus.name, "")
            compare(piece("validate").disabled, true, "erasing the name greys the button out")
            compare(piece("validate").text, "Enregistrer", "a new card never deletes")
        }

        function test_saveStoresTheNewPatient() {
            openNew("")
            typeInto(findChild(nameStatus, "nameField"), "DURAND Marie")
            mouseClick(findChild(nameStatus, "genderToggle"))
            typeInto(piece("phoneField"), "06 12 34 56 78")
            clickButton("validate")

            compare(refreshes.count, 1)
            verify(detail.currentId !== "")
            var row = stored(detail.currentId)
            verify(row, "the patient is stored")
            compare(row.name, "DURAND Marie")
            compare(row.genderMale, 0)
            compare(row.phone, "06 12 34 56 78")
            compare(row.created, todayIso())
            compare(row.created_format, todayShown())
            compare(row.notification_date, todayIso())
            for (var i = 0; i < keys.length; ++i)
                compare(row[dateColumns[keys[i]]], "", keys[i] + " unanswered")

            compare(detail.state, "base")
            compare(detail.notification_date, todayIso())
            compare(piece("validate").disabled, false)
            compare(shownPieces(), ["test", "sms"])
            compare(piece("test").checked, true, "the test question opens expanded")
            compare(piece("header").internalHeight, 100)
            compare(detail.internalHeight, 100 + 100 + 38)
            tryCompare(detail, "height", 238)
        }

        function test_editRightAfterCreationKeepsTodaysReminder() {
            openNew("DURAND")
            clickButton("validate")
            var id = detail.currentId
            typeInto(piece("phoneField"), "0102")
            compare(detail.state, "buttons")
            compare(shownPieces(), ["sms"], "questions and gates hide while editing; the SMS bar stays")
            clickButton("validate")
            compare(refreshes.count, 2)
            var row = stored(id)
            compare(row.phone, "0102")
            compare(row.notification_date, todayIso())
            compare(detail.currentId, id, "the same patient, not a second one")
            compare(patientCount(), 1)
        }

        function test_cancelNewCardStoresNothing() {
            openNew("PETIT")
            clickButton("cancelButton")
            compare(cancels.count, 1)
            compare(patientCount(), 0)
            compare(refreshes.count, 0)
            compare(detail.state, "base")
            compare(detail.currentId, "")
            compare(nameStatus.name, "", "the card was reset")
        }

        function test_telephoneTakesFourteenCharacters() {
            openNew("")
            var field = piece("phoneField")
            typeInto(field, "+33 (0)6-12.34ab")
            compare(field.text, "+33 (0)6-12.34")
            compare(field.text.length, 14)
            typeInto(findChild(nameStatus, "nameField"), "X")
            clickButton("validate")
            compare(stored(detail.currentId).phone, "+33 (0)6-12.34")
        }

        function test_backButtonWhileEditingDropsTheEdit() {
            openNew("BLANC")
            clickButton("validate")
            var id = detail.currentId
            answer("test", "Non")
            typeInto(piece("phoneField"), "0999")
            mouseClick(findChild(nameStatus, "backButton"))
            compare(detail.state, "base")
            compare(detail.currentId, "")
            compare(detail.loaded, false)
            compare(piece("phoneField").text, "")
            compare(piece("test").checked, true)
            var row = stored(id)
            compare(row.phone, "", "the edit was not saved")
            compare(row.test, 0, "the answer given before is stored")
            compare(row.test_date, todayIso())
        }
    }
}
