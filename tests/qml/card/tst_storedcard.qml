import QtQuick 2.2
import QtTest 1.1

Item {
    width: 300
    height: 1000

    CardTestCase {
        id: cardTest
        name: "StoredCard"

        function test_openingShowsTheRecord() {
            var id = seed({ name: "MARTIN Paul", genderMale: 0, phone: "0611223344", notification_date: "2014-09-15" })
            open(id)
            compare(detail.currentId, id)
            compare(detail.loaded, true)
            compare(detail.state, "base", "filling the card is no edit")
            compare(nameStatus.name, "MARTIN Paul")
            compare(nameStatus.genderMale, false)
            compare(piece("phoneField").text, "0611223344")
            compare(piece("createdText").text, "10/04/2014")
            compare(detail.notification_date, "2014-09-15")
            compare(shownPieces(), ["test", "sms"])
            compare(refreshes.count, 0)
        }

        function test_editSwitchesToButtons_data() {
            return [
                { tag: "name", act: function (t) { t.typeInto(t.findChild(t.nameStatus, "nameField"), " Junior") },
                  column: "name", before: "MARTIN Paul", value: "MARTIN Paul Junior" },
                { tag: "gender", act: function (t) { t.mouseClick(t.findChild(t.nameStatus, "genderToggle")) },
                  column: "genderMale", before: 1, value: 0 },
                { tag: "telephone", act: function (t) { t.typeInto(t.piece("phoneField"), "55") },
                  column: "phone", before: "0611223344", value: "061122334455" }
            ]
        }

        // An edit is saved with the button only, keeps created and the
        // reminder date, and leaves the answers as they were.
        function test_editSwitchesToButtons(data) {
            var id = seed({ test: 0, test_date: "2014-04-11", notification_date: "2014-09-15" })
            open(id)
            compare(shownPieces(), ["test", "question1", "sms"])
            data.act(cardTest)
            compare(detail.state, "buttons")
            compare(piece("header").internalHeight, 138)
            compare(shownPieces(), ["sms"])
            compare(piece("validate").text, "Enregistrer")
            compare(stored(id)[data.column], data.before, "nothing is stored before the click")

            // The button stays held while the update's reload runs.
            var heldDuringRefresh = []
            var probe = function () { heldDuringRefresh.push(piece("validate").disabled) }
            detail.needRefresh.connect(probe)
            clickButton("validate")
            detail.needRefresh.disconnect(probe)

            compare(heldDuringRefresh, [true])
            compare(piece("validate").disabled, false)
            compare(refreshes.count, 1)
            var row = stored(id)
            compare(row[data.column], data.value)
            compare(row.created, "2014-04-10")
            compare(row.notification_date, "2014-09-15")
            compare(row.test, 0)
            compare(row.test_date, "2014-04-11")
            compare(detail.state, "base")
            tryCompare(piece("header"), "height", 100)
            compare(shownPieces(), ["test", "question1", "sms"])
        }

        function test_cancelBringsBackStoredValues() {
            var id = seed({ name: "MARTIN Paul", genderMale: 1, phone: "0611223344" })
            open(id)
            typeInto(findChild(nameStatus, "nameField"), "X")
            mouseClick(findChild(nameStatus, "genderToggle"))
            typeInto(piece("phoneField"), "9")
            clickButton("cancelButton")
            compare(detail.state, "base")
            compare(detail.loaded, true)
            compare(cancels.count, 0, "a stored card stays open")
            compare(nameStatus.name, "MARTIN Paul")
            compare(nameStatus.genderMale, true)
            compare(piece("phoneField").text, "0611223344")
            compare(refreshes.count, 0)
            compare(stored(id).name, "MARTIN Paul")
        }

        // The text input inside the name field, whose scroll decides what
        // of the name is seen.
        function nameInput() {
            var field = findChild(nameStatus, "nameField")
            for (var i = 0; i < field.children.length; ++i) {
                var child = field.children[i]
                if (child.positionToRectangle !== undefined && child.echoMode !== undefined)
                    return child
            }
            fail("no text input in the name field")
        }

        function seen(input, position) {
            var x = input.positionToRectangle(position).x
            return x >= 0 && x <= input.width
        }

        // A long name opens at its start, however the card came to show it;
        // typing at its end still brings the end into view.
        function test_longNameOpensAtItsStart_data() {
            return [
                { tag: "opened", road: function (t, id, other) { t.open(id) } },
                { tag: "opened over another card being typed in", road: function (t, id, other) {
                    t.open(other)
                    t.typeInto(t.findChild(t.nameStatus, "nameField"), " Junior")
                    t.open(id)
                } },
                { tag: "brought back by Annuler", road: function (t, id, other) {
                    t.open(id)
                    t.typeInto(t.findChild(t.nameStatus, "nameField"), " Junior")
                    t.clickButton("cancelButton")
                } }
            ]
        }

        function test_longNameOpensAtItsStart(data) {
            var name = "DE LA FONTAINE-SAINT-EXUPÉRY Jean-Baptiste Marie"
            var id = seed({ name: name })
            var other = seed({ name: "MARTIN Paul-Henri Alexandre de la Tour d'Auvergne" })
            data.road(cardTest, id, other)
            compare(nameStatus.name, name)
            var input = nameInput()
            verify(input.contentWidth > input.width, "the name is longer than the field")
            verify(seen(input, 0), "first letter at " + input.positionToRectangle(0).x)

            typeInto(findChild(nameStatus, "nameField"), " fils")
            compare(nameStatus.name, name + " fils")
            verify(seen(input, input.cursorPosition), "cursor at " + input.cursorRectangle.x)
            verify(!seen(input, 0), "the field scrolled to the end")
        }

        function test_emptiedNameDeletes() {
            var kept = seed({ name: "AUTRE" })
            var id = seed({ name: "MARTIN Paul" })
            open(id)
            erase(findChild(nameStatus, "nameField"))
            compare(detail.state, "buttons")
            var validate = piece("validate")
            compare(validate.text, "Supprimer")
            compare(validate.image, "../images/no-white.png")
            compare(validate.disabled, false)
            compare(String(findChild(validate, "area").color), "#f04014")
            clickButton("validate")
            compare(stored(id), null, "deleted without a question")
            verify(stored(kept), "only that patient")
            compare(refreshes.count, 1)
            compare(cancels.count, 1)
            compare(detail.currentId, "", "back to a blank card")
            compare(detail.state, "base")
            openNew("NOUVEAU")
            compare(piece("validate").disabled, false, "reset released the button")
        }

        function test_smsBar_data() {
            return [
                { tag: "stored card", editing: false },
                { tag: "while editing", editing: true }
            ]
        }

        function test_smsBar(data) {
            var id = seed({ name: "MARTIN Paul", phone: "0611223344" })
            open(id)
            if (data.editing)
                typeInto(piece("phoneField"), "1")
            compare(piece("sms").displayed, true)
            settle()
            mouseClick(piece("sms"))
            compare(urlRecorder.urls, [deployment.SmsServiceUrl])
            var url = urlRecorder.urls[0]
            verify(url.indexOf("MARTIN") < 0 && url.indexOf("0611223344") < 0, "nothing of the patient goes out")
        }

        function test_rightClickDoesNothing_data() {
            return [
                { tag: "telephone field", item: "phoneField", editing: false },
                { tag: "Enregistrer", item: "validate", editing: true },
                { tag: "Annuler", item: "cancelButton", editing: true },
                { tag: "SMS bar", item: "sms", editing: false },
                { tag: "question header", item: "headerRow", editing: false }
            ]
        }

        function test_rightClickDoesNothing(data) {
            var id = seed({ name: "MARTIN Paul", phone: "0611223344" })
            open(id)
            if (data.editing)
                typeInto(piece("phoneField"), "5")
            var state = detail.state
            var item = data.item === "headerRow" ? findChild(piece("test"), "headerRow") : piece(data.item)
            mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton)
            settle()
            compare(pressesBeneath, 1, "the press is not taken")
            compare(detail.state, state)
            compare(piece("test").checked, true)
            compare(refreshes.count, 0)
            compare(cancels.count, 0)
            compare(urlRecorder.urls, [])
            compare(piece("phoneField").text, data.editing ? "06112233445" : "0611223344")
            if (!data.editing)
                compare(piece("phoneField").activeFocus, false, "no edit menu takes the field")
        }

        function test_loadKeepsTheState() {
            var first = seed({ name: "PREMIER" })
            var second = seed({ name: "SECOND", phone: "0700000000" })
            open(first)
            typeInto(piece("phoneField"), "1")
            compare(detail.state, "buttons")
            open(second)
            compare(detail.state, "buttons", "opening from the list keeps the buttons")
            compare(detail.currentId, second)
            compare(nameStatus.name, "SECOND")
            compare(piece("phoneField").text, "0700000000")
            clickButton("cancelButton")
            compare(detail.state, "base")
        }

        function test_missingRecordLeavesTheCardUnloaded() {
            var id = seed({ name: "PARTI" })
            var other = seed({ name: "RESTE" })
            open(other)
            forget(id)
            detail.load(id)
            compare(detail.loaded, false)
            compare(nameStatus.name, "RESTE", "the previous content stays")
            typeInto(piece("phoneField"), "1")
            compare(detail.state, "base", "no edit while unloaded")
            mouseClick(findChild(nameStatus, "genderToggle"))
            compare(detail.state, "base")
            compare(stored(other).genderMale, 1, "nothing is saved")
        }

        function test_resetReturnsToABlankCard() {
            var id = seed({ test: 0, test_date: "2014-04-11", rdv1: 0, date1: "2014-04-12" })
            open(id)
            compare(piece("rdv1").checked, true)
            detail.reset()
            compare(detail.state, "base")
            compare(detail.loaded, false)
            compare(detail.currentId, "")
            compare(nameStatus.name, "")
            compare(piece("phoneField").text, "")
            compare(piece("test").checked, true)
            compare(piece("test").no, false)
            compare(shownPieces(), [])
            compare(refreshes.count, 0)
        }
    }
}
