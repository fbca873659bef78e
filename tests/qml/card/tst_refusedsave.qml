import QtQuick 2.2
import QtTest 1.1

Item {
    width: 300
    height: 1000

    // A change the register refuses: the card says why, stays as it was with
    // its buttons usable and counts nothing; once the register takes changes
    // again, the same click stores it.
    CardTestCase {
        id: cardTest
        name: "RefusedSave"

        function note() {
            return piece("failureNote")
        }

        function test_refusedChange_data() {
            return [
                { tag: "new card saved", refusal: "Le patient n'a pas été enregistré",
                  prepare: function (t) { t.openNew("DURAND Marie"); return "" },
                  act: function (t) { t.clickButton("validate") },
                  unchanged: function (t, id) {
                      t.compare(t.detail.currentId, "", "still a new card")
                      t.compare(t.detail.state, "buttons")
                      t.compare(t.nameStatus.name, "DURAND Marie")
                      t.compare(t.patientCount(), 0)
                      t.compare(t.shownPieces(), [])
                  },
                  done: function (t, id) {
                      t.verify(t.detail.currentId !== "")
                      t.compare(t.stored(t.detail.currentId).name, "DURAND Marie")
                      t.compare(t.shownPieces(), ["test", "sms"])
                  } },
                { tag: "edit saved", refusal: "La modification n'a pas été enregistrée",
                  prepare: function (t) {
                      var id = t.seed({ name: "MARTIN Paul" })
                      t.open(id)
                      t.typeInto(t.piece("phoneField"), "99")
                      return id
                  },
                  act: function (t) { t.clickButton("validate") },
                  unchanged: function (t, id) {
                      t.compare(t.detail.state, "buttons")
                      t.compare(t.piece("phoneField").text, "061122334499", "the typed edit stays")
                      t.compare(t.stored(id).phone, "0611223344")
                  },
                  done: function (t, id) {
                      t.compare(t.stored(id).phone, "061122334499")
                      t.compare(t.detail.state, "base")
                  } },
                { tag: "answer given", refusal: "La modification n'a pas été enregistrée",
                  prepare: function (t) {
                      var id = t.seed({ name: "MARTIN Paul", notification_date: "2014-09-15" })
                      t.open(id)
                      return id
                  },
                  act: function (t) { t.answer("test", "Non") },
                  unchanged: function (t, id) {
                      var test = t.piece("test")
                      t.compare([test.yes, test.no, test.date], [false, false, ""],
                                "the question as before the click")
                      t.compare(t.shownPieces(), ["test", "sms"])
                      t.compare(t.detail.stepPassed, true, "the gates as before")
                      t.compare(t.detail.step2Passed, true)
                      t.compare(t.stored(id).test_date, "")
                      t.compare(t.stored(id).notification_date, "2014-09-15")
                  },
                  done: function (t, id) {
                      t.compare(t.stored(id).test_date, t.todayIso())
                      t.compare(t.stored(id).test, 0)
                      t.compare(t.shownPieces(), ["test", "question1", "sms"])
                  } },
                { tag: "deletion", refusal: "Le patient n'a pas été supprimé",
                  prepare: function (t) {
                      var id = t.seed({ name: "MARTIN Paul" })
                      t.open(id)
                      t.erase(t.findChild(t.nameStatus, "nameField"))
                      return id
                  },
                  act: function (t) { t.clickButton("validate") },
                  unchanged: function (t, id) {
                      t.compare(t.cancels.count, 0, "the card stays open")
                      t.compare(t.detail.currentId, id)
                      t.compare(t.piece("validate").text, "Supprimer")
                      t.verify(t.stored(id) !== null)
                  },
                  done: function (t, id) {
                      t.compare(t.stored(id), null)
                      t.compare(t.cancels.count, 1)
                  } }
            ]
        }

        // A switch of answer reports twice. The register takes changes again
        // between the two reports (a lock let go): the answer that the card
        // put back is not stored over the later steps.
        function test_switchRefusedOnItsFirstReport() {
            var id = seed({ test: 1, test_date: "2014-04-11", confirmation: 1,
                            confirmation_date: "2014-05-01", notification_date: "2014-09-15" })
            open(id)
            var allow = function () {
                if (note().text !== "")
                    setWritable(true)
            }
            note().textChanged.connect(allow)
            setWritable(false)
            answer("test", "Non")
            note().textChanged.disconnect(allow)

            var row = stored(id)
            compare([row.test, row.test_date, row.confirmation, row.confirmation_date, row.notification_date],
                    [1, "2014-04-11", 1, "2014-05-01", "2014-09-15"])
            compare(refreshes.count, 0)
            compare([piece("test").yes, piece("test").no], [true, false])
            compare(shownPieces(), ["test", "confirmation", "question2", "sms"])

            answer("test", "Non")
            row = stored(id)
            compare([row.test, row.test_date, row.confirmation_date], [0, todayIso(), ""])
            verify(refreshes.count > 0)
        }

        // A refused change whose note stands while the doctor goes on.
        function refuse(t, what) {
            var id = t.seed({ name: "MARTIN Paul" })
            t.open(id)
            if (what === "edit")
                t.typeInto(t.piece("phoneField"), "99")
            t.setWritable(false)
            if (what === "edit")
                t.clickButton("validate")
            else
                t.answer("test", "Non")
            t.setWritable(true)
            t.verify(t.note().displayed, "the doctor is told")
            return id
        }

        // The note tells of the last thing done in the card: it goes as soon
        // as the doctor does something else there.
        function test_noteGoesWhenTheDoctorGoesOn_data() {
            return [
                { tag: "another answer", refused: "answer",
                  act: function (t) { t.answer("test", "Oui") } },
                { tag: "the same answer, stored this time", refused: "answer",
                  act: function (t) { t.answer("test", "Non") } },
                { tag: "an edit of the telephone", refused: "answer",
                  act: function (t) { t.typeInto(t.piece("phoneField"), "7") } },
                { tag: "the name cleared", refused: "edit",
                  act: function (t) { t.erase(t.findChild(t.nameStatus, "nameField")) } },
                { tag: "a change of the gender", refused: "edit",
                  act: function (t) { t.mouseClick(t.findChild(t.nameStatus, "genderToggle")) } },
                { tag: "Annuler", refused: "edit",
                  act: function (t) { t.clickButton("cancelButton") } },
                { tag: "Enregistrer, stored this time", refused: "edit",
                  act: function (t) { t.clickButton("validate") } },
                { tag: "back to the search", refused: "edit",
                  act: function (t) { t.mouseClick(t.findChild(t.nameStatus, "backButton")) } }
            ]
        }

        function test_noteGoesWhenTheDoctorGoesOn(data) {
            refuse(cardTest, data.refused)
            data.act(cardTest)
            settle()
            compare(note().text, "")
            compare(note().height, 0)
        }

        // Refused again, the note goes while the doctor's click runs and
        // comes back, fading in anew: the click was seen, and refused.
        function test_refusedAgainShowsAfresh_data() {
            return [
                { tag: "answer", refused: "answer", act: function (t) { t.answer("test", "Non") } },
                { tag: "Enregistrer", refused: "edit", act: function (t) { t.clickButton("validate") } },
                { tag: "Supprimer", refused: "edit", act: function (t) {
                    t.erase(t.findChild(t.nameStatus, "nameField"))
                    t.clickButton("validate")
                } }
            ]
        }

        function test_refusedAgainShowsAfresh(data) {
            var id = refuse(cardTest, data.refused)
            setWritable(false)
            if (data.tag === "Supprimer") {
                // The first deletion refused, so that the second is the retry.
                data.act(cardTest)
                verify(note().displayed)
            }
            var texts = []
            var record = function () { texts.push(note().text) }
            note().textChanged.connect(record)
            var face = findChild(note(), "failureFace")
            var faded = false
            var watch = function () { if (face.opacity < 1) faded = true }
            face.opacityChanged.connect(watch)
            if (data.tag === "Supprimer")
                clickButton("validate")
            else
                data.act(cardTest)
            note().textChanged.disconnect(record)
            verify(texts.length >= 2, JSON.stringify(texts))
            compare(texts[0], "", "the note went")
            verify(texts[texts.length - 1] !== "", "and came back")
            tryVerify(function () { return faded }, 10000, "faded in anew")
            face.opacityChanged.disconnect(watch)
            tryCompare(face, "opacity", 1)
            verify(stored(id) !== null)
        }

        function test_refusedChange(data) {
            var id = data.prepare(cardTest)
            var patients = patientCount()
            setWritable(false)
            data.act(cardTest)
            setWritable(true)
            settle()

            verify(note().displayed, "the doctor is told")
            var text = findChild(note(), "failureText")
            compare(text.text, data.refusal + " : le registre est en lecture seule. "
                    + "Rendez son fichier modifiable, puis réessayez.")
            verify(text.visible && note().height > 0)
            compare(text.font.family, "Arial")
            compare(refreshes.count, 0, "nothing is counted")
            compare(patientCount(), patients)
            compare(piece("validate").disabled, false, "the button can be clicked again")
            data.unchanged(cardTest, id)

            data.act(cardTest)
            settle()
            compare(note().displayed, false)
            compare(note().height, 0)
            compare(refreshes.count, 1)
            data.done(cardTest, id)
        }
    }
}
