import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

// The list view on a real register, driven with real clicks.
Item {
    id: root
    width: 820
    height: 680

    Register { id: register }
    Component { id: listComponent; ListPopup {} }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: plainComponent; Text { textFormat: Text.PlainText } }
    Component {
        id: logComponent
        Connections {
            property var log: []
            function onNeedRefresh() { log.push("needRefresh") }
            function onRemovedPatients(list) { log.push({ removed: list }) }
            function onOpenPatient(id) { log.push({ open: id }) }
            function onRequestPrint(title, list) { log.push({ title: title, list: list }) }
        }
    }

    TestCase {
        name: "List"
        when: windowShown

        property var view
        property var log
        property var ids: ({})

        // Three waiting patients and two others, none in name order.
        function seed() {
            register.clear()
            ids = {}
            ids.Moreau = register.add({ name: "Moreau", test: 1, test_date: "2014-03-06" }, true)
            ids.Bernard = register.add({ name: "Bernard", phone: null }, true)
            ids.Durand = register.add({ name: "Durand", test: 0, test_date: "2014-03-06" }, true)
            ids.Leroy = register.add({ name: "Leroy" }, false)
            ids.Andre = register.add({ name: "André" }, false)
        }

        function openView() {
            view = createTemporaryObject(listComponent, root)
            verify(view)
            log = createTemporaryObject(logComponent, root, { target: view }).log
        }

        function init() {
            mouseMove(root, 815, 675)
            urlRecorder.clear()
            seed()
            openView()
        }

        // A table a test set aside goes back, whatever the test came to.
        function cleanup() {
            try {
                register.database().transaction(function (tx) {
                    tx.executeSql("ALTER TABLE Patients_aside RENAME TO Patients")
                })
            } catch (notAside) {
            }
        }

        function table() { return findChild(view, "table") }
        function rowAt(index) {
            table().forceLayout()
            var item = table().itemAtIndex(index)
            verify(item, "row " + index)
            return item
        }
        function shownNames() {
            var list = []
            for (var i = 0; i < table().count; ++i)
                list.push(rowAt(i).iname)
            return list
        }
        function marks() {
            var list = []
            for (var i = 0; i < table().count; ++i) {
                var entry = table().model.get(i).checked
                var item = table().itemAtIndex(i)
                if (item)
                    compare(findChild(item, "checkBox").checked, entry, "row " + i + " shows its mark")
                list.push(entry)
            }
            return list
        }
        function click(name) {
            mouseClick(findChild(view, name))
        }
        function tickRow(index) {
            mouseClick(findChild(rowAt(index), "checkBox"))
        }

        // Markup typed into a name, a date or a telephone stays text.
        function test_valuesShownAsTyped() {
            register.clear()
            var typed = "<b>G</b>&amp;"
            register.add({ name: typed, phone: "<u>6</u>" }, true)
            openView()
            var row = rowAt(0)
            var cells = [["name", typed], ["phone", "<u>6</u>"]]
            for (var i = 0; i < cells.length; ++i) {
                var shown = findChild(row, cells[i][0])
                var plain = createTemporaryObject(plainComponent, root,
                                                  { text: cells[i][1], font: shown.font })
                compare(shown.text, cells[i][1])
                compare(shown.contentWidth, plain.contentWidth, cells[i][0])
            }
        }

        function test_startShowsTheWaitingPatients() {
            verify(findChild(view, "waitingTab").checked)
            verify(!findChild(view, "allTab").checked)
            compare(shownNames(), ["Bernard", "Durand", "Moreau"])
            compare(view.number, 3)
            var badge = findChild(view, "badge")
            verify(badge.visible)
            compare(view.printModel.length, 3)
            for (var i = 0; i < 3; ++i)
                compare(view.printModel[i].checked, false)
            // A patient without telephone shows an empty one, not "null".
            compare(findChild(rowAt(0), "phone").text, "")
            compare(findChild(rowAt(1), "cell0").text, "Non")
            compare(findChild(rowAt(1), "cell1").text, "?")
            compare(findChild(rowAt(2), "cell1").text, "-")
        }

        function test_badgeHidesWithoutWaitingPatients() {
            register.clear()
            register.add({ name: "Leroy" }, false)
            view.refresh()
            compare(view.number, 0)
            verify(!findChild(view, "badge").visible)
            compare(table().count, 0)
            register.add({ name: "Moreau" }, true)
            view.refresh()
            compare(view.number, 1)
            verify(findChild(view, "badge").visible)
            compare(shownNames(), ["Moreau"])
        }

        function test_tabsLoadAndFollowColours() {
            click("allTab")
            verify(findChild(view, "allTab").checked)
            verify(!findChild(view, "waitingTab").checked)
            compare(shownNames(), ["André", "Bernard", "Durand", "Leroy", "Moreau"])
            compare(String(findChild(view, "tableHeader").color), "#6888ba")
            compare(String(findChild(view, "body").color), "#c0cded")
            compare(String(rowAt(0).color), "#f9f9f9")
            compare(String(rowAt(1).color), "#e5e8ed")

            // A click on the checked tab loads nothing: the tick stays.
            tickRow(1)
            click("allTab")
            compare(marks(), [false, true, false, false, false])

            click("waitingTab")
            compare(shownNames(), ["Bernard", "Durand", "Moreau"])
            compare(String(findChild(view, "tableHeader").color), "#e44d5f")
            compare(String(findChild(view, "body").color), "#f9f9f9")
            compare(String(rowAt(0).color), "#ffeff1")
            compare(String(rowAt(1).color), "#fcdfdf")
            compare(marks(), [false, false, false])
        }

        function test_refreshKeepsTheChosenTab() {
            click("allTab")
            register.add({ name: "Zola" }, false)
            view.refresh()
            compare(shownNames(), ["André", "Bernard", "Durand", "Leroy", "Moreau", "Zola"])
        }

        function test_headerBoxTicksEveryFreshRow() {
            tickRow(0)
            click("checkboxAll")
            compare(marks(), [true, true, true])
            // The header box rules over a row ticked by hand.
            click("checkboxAll")
            compare(marks(), [false, false, false])
            click("checkboxAll")
            compare(marks(), [true, true, true])
            click("allTab")
            compare(marks(), [true, true, true, true, true])
            click("trash")
            compare(log, ["needRefresh",
                          { removed: [ids.Andre, ids.Bernard, ids.Durand, ids.Leroy, ids.Moreau] }])
            compare(register.names(), [])
        }

        function test_trashDeletesTheTickedRows() {
            click("allTab")
            tickRow(0)
            // A click in the check band beside the box ticks as well.
            mouseClick(rowAt(3), 3, 21)
            tickRow(4)
            tickRow(4)
            compare(marks(), [true, false, false, true, false])
            click("trash")
            compare(log, ["needRefresh", { removed: [ids.Andre, ids.Leroy] }])
            compare(typeof log[1].removed[0], "number")
            compare(register.names(), ["Bernard", "Durand", "Moreau"])
            view.refresh()
            compare(shownNames(), ["Bernard", "Durand", "Moreau"])
        }

        // A deletion the register refuses: the view says why, in the singular
        // for one patient, keeps the ticks and announces nothing; the next
        // click deletes.
        function test_refusedDeletion_data() {
            return [
                { tag: "two ticked", rows: [0, 3], removed: ["Andre", "Leroy"],
                  refusal: "Les patients cochés n'ont pas été supprimés",
                  marks: [true, false, false, true, false], left: ["Bernard", "Durand", "Moreau"] },
                { tag: "one ticked", rows: [3], removed: ["Leroy"],
                  refusal: "Le patient coché n'a pas été supprimé",
                  marks: [false, false, false, true, false], left: ["André", "Bernard", "Durand", "Moreau"] }
            ]
        }

        function test_refusedDeletion(data) {
            click("allTab")
            for (var i = 0; i < data.rows.length; ++i)
                tickRow(data.rows[i])
            register.setWritable(false)
            click("trash")
            register.setWritable(true)
            compare(log, [], "no refresh and no removal")
            compare(register.names().length, 5)
            var note = findChild(view, "failureNote")
            compare(findChild(note, "failureText").text, data.refusal + " : "
                    + "le registre est en lecture seule. Rendez son fichier modifiable, puis réessayez.")
            tryVerify(function () { return note.height > 0 && note.height === note.internalHeight })
            compare(marks(), data.marks, "ready for another try")

            click("trash")
            compare(log, ["needRefresh", { removed: data.removed.map(function (name) { return ids[name] }) }])
            compare(note.displayed, false)
            compare(register.names(), data.left)
        }

        // The note tells of the last thing done in the view: it goes as soon
        // as the doctor does something else there.
        function test_noteGoesWhenTheDoctorGoesOn_data() {
            return [
                { tag: "a tab switch", act: function (t) { t.click("allTab") } },
                { tag: "closing the view", act: function (t) { t.mouseClick(t.view, 800 - 12 - 8, 21) } },
                { tag: "a tick", act: function (t) { t.tickRow(2) } },
                { tag: "an untick", act: function (t) { t.tickRow(0) } },
                { tag: "the header box", act: function (t) { t.click("checkboxAll") } },
                { tag: "Imprimer", act: function (t) { t.click("printBar") } },
                { tag: "the deletion, stored this time", act: function (t) { t.click("trash") } },
                { tag: "a refresh of the service", act: function (t) { t.view.refresh() } }
            ]
        }

        function test_noteGoesWhenTheDoctorGoesOn(data) {
            tickRow(0)
            register.setWritable(false)
            click("trash")
            register.setWritable(true)
            var note = findChild(view, "failureNote")
            verify(note.displayed)
            data.act(this)
            compare(note.text, "")
            tryCompare(note, "height", 0)
        }

        // A row made anew as the table scrolls shows its mark again; that is
        // no tick, and the note stays.
        function test_noteStaysWhileTheTableScrolls() {
            for (var i = 0; i < 30; ++i)
                register.add({ name: "Patient " + (i < 10 ? "0" : "") + i }, true)
            view.refresh()
            tickRow(0)
            register.setWritable(false)
            click("trash")
            register.setWritable(true)
            var note = findChild(view, "failureNote")
            table().positionViewAtEnd()
            table().forceLayout()
            table().positionViewAtBeginning()
            table().forceLayout()
            verify(rowAt(0).ichecked)
            verify(note.displayed)
        }

        // Refused again, the note goes while the click runs and comes back,
        // fading in anew: the click was seen, and refused.
        function test_refusedAgainShowsAfresh() {
            tickRow(0)
            register.setWritable(false)
            click("trash")
            var note = findChild(view, "failureNote")
            var face = findChild(note, "failureFace")
            tryCompare(face, "opacity", 1)
            var texts = []
            var record = function () { texts.push(note.text) }
            var faded = false
            var watch = function () { if (face.opacity < 1) faded = true }
            note.textChanged.connect(record)
            face.opacityChanged.connect(watch)
            click("trash")
            register.setWritable(true)
            note.textChanged.disconnect(record)
            compare(texts.length, 2, JSON.stringify(texts))
            compare(texts[0], "")
            compare(texts[1], note.text)
            tryVerify(function () { return faded }, 10000, "faded in anew")
            face.opacityChanged.disconnect(watch)
        }

        // The note takes room of its own above the footer: with a long table
        // scrolled to its end, the last row stands whole above the note.
        function test_lastRowInViewAboveTheNote() {
            register.clear()
            for (var i = 0; i < 250; ++i)
                register.add({ name: "Patient " + ("00" + i).slice(-3) }, true)
            view.refresh()
            compare(table().count, 250)
            tickRow(0)
            register.setWritable(false)
            click("trash")
            register.setWritable(true)
            var note = findChild(view, "failureNote")
            tryVerify(function () { return note.height > 0 && note.height === note.internalHeight })
            var body = findChild(view, "body")
            compare(body.mapToItem(note, 0, body.height).y, 0, "the table ends where the note begins")

            table().positionViewAtEnd()
            table().forceLayout()
            var last = rowAt(249)
            compare(last.iname, "Patient 249")
            var bottom = last.mapToItem(note, 0, last.height).y
            verify(bottom <= 0, "the last row ends " + bottom + " px below the note's top")
            verify(last.mapToItem(body, 0, 0).y >= 0, "and begins inside the table")
        }

        // A tab whose rows cannot be read says so in place of the rows and
        // prints nothing, neither these rows nor the last tab's; once the
        // register answers, the rows come by themselves and print under
        // their own tab's title.
        function test_tabThatCannotRead() {
            var aside = function (away) {
                register.database().transaction(function (tx) {
                    tx.executeSql(away ? "ALTER TABLE Patients RENAME TO Patients_aside"
                                       : "ALTER TABLE Patients_aside RENAME TO Patients")
                })
            }
            aside(true)
            click("allTab")
            var note = findChild(view, "failureNote")
            compare(findChild(note, "failureText").text, "La liste n'a pas pu être lue : le registre est "
                    + "endommagé. Fermez le widget et faites vérifier le fichier du registre.")
            compare(table().count, 0)
            compare(view.number, 3, "the count as it was")
            click("printBar")
            compare(log, [], "nothing printed")
            // A tick of the header box does not hide why the table is empty.
            click("checkboxAll")
            verify(note.displayed)

            aside(false)
            tryCompare(table(), "count", 5, 20000)
            compare(note.displayed, false)
            compare(marks(), [true, true, true, true, true])
            click("printBar")
            compare(log.length, 1)
            compare(log[0].title, "Liste de tous les patients")
            compare(log[0].list.map(function (row) { return row.name }),
                    ["André", "Bernard", "Durand", "Leroy", "Moreau"])
        }

        function test_trashWithNothingTicked() {
            click("trash")
            compare(log, ["needRefresh", { removed: [] }])
            compare(register.names().length, 5)
        }

        function test_printHandsEveryRowOfTheTab_data() {
            return [
                { tag: "waiting", tab: "waitingTab", title: "Liste des patients en attente",
                  names: ["Bernard", "Durand", "Moreau"] },
                { tag: "all", tab: "allTab", title: "Liste de tous les patients",
                  names: ["André", "Bernard", "Durand", "Leroy", "Moreau"] }
            ]
        }

        function test_printHandsEveryRowOfTheTab(data) {
            click(data.tab)
            tickRow(0)
            tickRow(2)
            click("printBar")
            compare(log.length, 1)
            compare(log[0].title, data.title)
            var names = []
            for (var i = 0; i < log[0].list.length; ++i)
                names.push(log[0].list[i].name)
            compare(names, data.names)
        }

        function test_rowClicks_data() {
            var w = 798
            return [
                { tag: "name opens the card", x: w * 0.15, y: 21, open: true },
                { tag: "first-appointment date opens the card", x: w * 0.3, y: 21, open: true },
                { tag: "start of the telephone opens the card", x: w * 0.8, y: 21, open: true },
                { tag: "end of the telephone", x: w * 0.88, y: 21 },
                { tag: "beside the SMS button, above it", x: w * 0.95, y: 3 },
                { tag: "beside the SMS button, right of it", x: w * 0.995, y: 21 },
                { tag: "the SMS button", x: w * 0.945, y: 21, sms: true },
                { tag: "check band", x: 3, y: 21, ticks: true }
            ]
        }

        function test_rowClicks(data) {
            var row = rowAt(1)
            mouseClick(row, data.x, data.y)
            compare(log, data.open ? [{ open: String(ids.Durand) }] : [])
            compare(urlRecorder.urls, data.sms ? [deployment.SmsServiceUrl] : [])
            compare(marks(), [false, data.ticks === true, false])
        }

        function test_hoverColour_data() {
            var w = 798
            return [
                { tag: "check band beside the box", x: 3, y: 21, hovered: true },
                { tag: "the row's check box", box: true, hovered: true },
                { tag: "name", x: 200, y: 21, hovered: true },
                { tag: "start of the telephone", x: w * 0.8, y: 21, hovered: true },
                { tag: "end of the telephone", x: w * 0.88, y: 21, hovered: false },
                { tag: "beside the SMS button", x: w * 0.95, y: 3, hovered: false }
            ]
        }

        function test_hoverColour(data) {
            var row = rowAt(0)
            var box = findChild(row, "checkBox")
            var p = data.box ? box.mapToItem(row, box.width / 2, box.height / 2) : Qt.point(data.x, data.y)
            // From the other state, so that the move is seen.
            mouseMove(row, data.hovered ? 798 * 0.95 : 200, data.hovered ? 3 : 21)
            tryCompare(row, "state", data.hovered ? "base" : "hovered")
            mouseMove(row, p.x, p.y)
            tryCompare(row, "state", data.hovered ? "hovered" : "base")
            compare(String(row.color), data.hovered ? "#ffcccc" : "#ffeff1")
        }

        function test_smsButtonLooks() {
            var button = findChild(rowAt(0), "sms")
            compare(button.width, 798 * 0.09)
            compare(button.height, button.width / 3)
            var label = findChild(button, "label")
            compare(label.text, "Envoi SMS")
            compare(label.font.family, "Arial")
            compare(label.font.pointSize, button.width / 8.5)
        }

        function test_tabLooks_data() {
            return [
                { tag: "waiting", tab: "waitingTab", other: "allTab", base: "#fcbbc3", hovered: "#ffb4bd", checked: "#f8f8f8" },
                { tag: "all", tab: "allTab", other: "waitingTab", base: "#c8dcfc", hovered: "#b0ccfd", checked: "#f9f9f9" }
            ]
        }

        function test_tabLooks(data) {
            var tab = findChild(view, data.tab)
            if (tab.checked)
                click(data.other)
            compare(tab.state, "base")
            compare(String(tab.color), data.base)
            mouseMove(tab, 20, 21)
            tryCompare(tab, "state", "hovered")
            compare(String(tab.color), data.hovered)
            var checkedWhenClicked = []
            tab.clicked.connect(function () { checkedWhenClicked.push(tab.checked) })
            mouseClick(tab, 20, 21)
            compare(checkedWhenClicked, [true])
            compare(tab.state, "checked")
            compare(String(tab.color), data.checked)
            verify(!findChild(view, data.other).checked)
        }

        function test_markSurvivesScrolling() {
            for (var i = 0; i < 30; ++i)
                register.add({ name: "Patient " + (i < 10 ? "0" : "") + i }, true)
            view.refresh()
            compare(table().count, 33)
            tickRow(0)
            table().positionViewAtEnd()
            table().forceLayout()
            verify(table().itemAtIndex(0) === null, "the first row scrolled out")
            tickRow(32)
            table().positionViewAtBeginning()
            table().forceLayout()
            var expected = []
            for (var j = 0; j < 33; ++j)
                expected.push(j === 0 || j === 32)
            compare(marks(), expected)
        }

        function test_dragAndClose() {
            mousePress(view, 200, 20)
            mouseRelease(view, 200, 20)
            compare(log, [])
            var dragSpy = createTemporaryObject(spyComponent, root, { target: view, signalName: "enableDragging" })
            var closeSpy = createTemporaryObject(spyComponent, root, { target: view, signalName: "closeList" })
            mousePress(view, 200, 20)
            mouseRelease(view, 200, 20)
            compare(dragSpy.count, 1)
            mouseClick(view, 800 - 12 - 8, 21)
            compare(closeSpy.count, 1)
            compare(dragSpy.count, 1)
        }
    }
}
