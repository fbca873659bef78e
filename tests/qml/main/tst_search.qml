import QtQuick 2.2
import QtQuick.Window 2.2
import QtTest 1.1

Item {
    id: top
    width: 400
    height: 700

    Register { id: register }

    MainTestCase {
        id: test
        name: "Search"
        when: windowShown

        readonly property var patients: [
            { name: "MARTIN Paul", male: true },
            { name: "Macron Anne", male: false },
            { name: "martel Luc", male: true },
            { name: "Mama Ines", male: false },
            { name: "Dumas Eve", male: false },
            { name: "Amar Zoe", male: false },
            { name: "Bemama Tom", male: true },
            { name: "Bernard Jean", male: true }
        ]

        function shownNames(view) {
            var model = child(view, "autocomplete").model;
            var names = [];
            for (var i = 0; i < model.count; ++i)
                names.push(model.get(i).name);
            return names;
        }

        function init() {
            register.clear();
            for (var i = 0; i < patients.length; ++i)
                register.add(patients[i].name, patients[i].male);
        }

        function test_typing_data() {
            return [
                { tag: "two groups, each in name order", text: "ma",
                  names: ["Macron Anne", "Mama Ines", "martel Luc", "MARTIN Paul",
                          "Amar Zoe", "Bemama Tom", "Dumas Eve"],
                  link: "Créer la fiche patient", frame: 326 },
                { tag: "percent lists everybody", text: "%",
                  names: ["Amar Zoe", "Bemama Tom", "Bernard Jean", "Dumas Eve",
                          "Macron Anne", "Mama Ines", "martel Luc", "MARTIN Paul"],
                  link: "Créer la fiche patient", frame: 326 },
                { tag: "underscore stands for one character", text: "m_r",
                  names: ["martel Luc", "MARTIN Paul", "Amar Zoe"],
                  link: "Créer la fiche patient", frame: 326 },
                { tag: "nobody found", text: "xyz", names: [],
                  link: "Créer la fiche patient", frame: 174 }
            ];
        }

        function test_typing(data) {
            var view = createView();
            var autocomplete = child(view, "autocomplete");
            var container = child(view, "container");
            var addLink = child(view, "addLink");
            compare(addLink.text, "Nouvelle fiche patient");
            compare(container.internalHeight, 174);

            typeText(data.text);
            compare(autocomplete.text, data.text);
            compare(shownNames(view), data.names);
            compare(autocomplete.hasResults, data.names.length > 0);
            compare(addLink.text, data.link);
            compare(container.internalHeight, data.frame);
            compare(view.internalHeight, data.frame);
            // Growing is immediate; the frame's drawn height follows.
            if (data.frame > 174)
                compare(view.height, data.frame);
            tryCompare(container, "height", data.frame, 10000);
            tryCompare(child(view, "results"), "opacity", data.names.length > 0 ? 1 : 0, 10000);
        }

        function cleanup() {
            register.makeReadable();
        }

        // A search that cannot read the register says so in place of the
        // results, offers no new card as for a name nobody bears, and goes
        // once the doctor clears it, types again or the register answers.
        function test_searchThatCannotRead_data() {
            return [
                { tag: "the register answers again", repaired: true,
                  names: ["Macron Anne", "Mama Ines", "martel Luc", "MARTIN Paul", "Amar Zoe", "Bemama Tom",
                          "Dumas Eve"],
                  act: function (t, view) {} },
                { tag: "a keystroke that reads", repaired: true, names: ["Mama Ines", "Bemama Tom"],
                  act: function (t, view) { t.typeText("m"); } },
                { tag: "the search cleared", repaired: false, names: [],
                  act: function (t, view) { t.mouseClick(t.child(view, "clearArea")); } }
            ];
        }

        function test_searchThatCannotRead(data) {
            var view = createView();
            var note = child(view, "failureNote");
            var addLink = child(view, "addLink");
            register.setReadable(false);
            typeText("ma");
            compare(findChild(note, "failureText").text, "La recherche n'a pas pu lire le registre : le registre "
                    + "est endommagé. Fermez le widget et faites vérifier le fichier du registre.");
            verify(note.displayed);
            compare(shownNames(view), []);
            verify(!addLink.visible, "no \"Créer la fiche patient\"");
            compare(child(view, "container").internalHeight, 326, "room for the note");
            tryCompare(note, "height", note.internalHeight, 10000);
            verify(note.height > 0);

            if (data.repaired)
                register.setReadable(true);
            data.act(test, view);
            tryCompare(note, "displayed", false, 20000);
            compare(shownNames(view), data.names);
            verify(addLink.visible);
            compare(view.number, 8, "the counts as they were");
        }

        // Each keystroke rebuilds the list from nothing.
        function test_everyKeystrokeSearchesAgain() {
            var view = createView();
            typeText("m");
            compare(shownNames(view), ["Macron Anne", "Mama Ines", "martel Luc", "MARTIN Paul",
                                       "Amar Zoe", "Bemama Tom", "Dumas Eve"]);
            typeText("ar");
            compare(shownNames(view), ["martel Luc", "MARTIN Paul", "Amar Zoe"]);
            keyClick(Qt.Key_Backspace);
            keyClick(Qt.Key_Backspace);
            compare(child(view, "autocomplete").text, "m");
            compare(shownNames(view), ["Macron Anne", "Mama Ines", "martel Luc", "MARTIN Paul",
                                       "Amar Zoe", "Bemama Tom", "Dumas Eve"]);
            keyClick(Qt.Key_Backspace);
            compare(shownNames(view), []);
            compare(child(view, "addLink").text, "Nouvelle fiche patient");
        }

        function test_frameGrowsAndShrinksBack() {
            var view = createView();
            var container = child(view, "container");
            typeText("be");
            compare(view.height, 326);
            // The target changes at once; the drawn frame follows.
            compare(container.internalHeight, 326);
            verify(container.height < 326, "frame drawn at " + container.height);
            tryCompare(container, "height", 326, 10000);

            mouseClick(child(view, "clearArea"));
            var autocomplete = child(view, "autocomplete");
            compare(autocomplete.text, "");
            compare(shownNames(view), []);
            compare(autocomplete.activeFocus || child(view, "field").activeFocus, true);
            compare(container.internalHeight, 174);
            compare(child(view, "addLink").text, "Nouvelle fiche patient");
            // The window waits for the frame's own animation before shrinking.
            compare(view.height, 326);
            tryCompare(view, "height", 174, 10000);
            compare(container.height, 174);
        }

        // The magnifier only announces a change: text and results stay.
        function test_magnifier() {
            var view = createView();
            typeText("ma");
            var autocomplete = child(view, "autocomplete");
            var changes = 0;
            autocomplete.changed.connect(function () { ++changes; });
            mouseClick(child(view, "magnifier"));
            compare(changes, 1);
            compare(autocomplete.text, "ma");
            compare(autocomplete.model.count, 7);
        }

        function test_resultLines() {
            var view = createView();
            typeText("ma");
            var list = child(view, "list");
            var rows = [
                { index: 0, name: "Macron Anne", icon: "female.png" },
                { index: 3, name: "MARTIN Paul", icon: "male.png" },
                { index: 4, name: "Amar Zoe", icon: "female.png" }
            ];
            for (var i = 0; i < rows.length; ++i) {
                list.positionViewAtIndex(rows[i].index, ListView.Contain);
                var line = list.itemAtIndex(rows[i].index);
                verify(line !== null, rows[i].name);
                compare(child(line, "label").text, rows[i].name);
                var source = String(child(line, "icon").source);
                compare(source.substring(source.lastIndexOf("/") + 1), rows[i].icon, rows[i].name);
            }
        }

        function test_moreThanFourLinesScroll_data() {
            return [
                { tag: "seven results", text: "ma", scrolls: true },
                { tag: "three results", text: "m_r", scrolls: false }
            ];
        }

        function test_moreThanFourLinesScroll(data) {
            var view = createView();
            typeText(data.text);
            tryCompare(child(view, "container"), "height", 326, 10000);
            var list = child(view, "list");
            var scroll = child(view, "scroll");
            // Four lines of 38 fit between the two links.
            compare(child(view, "results").height, 152);
            compare(scroll.__verticalScrollBar.visible, data.scrolls);
            compare(list.contentY, 0);
            mouseWheel(list, list.width / 2, list.height / 2, 0, -240);
            if (data.scrolls)
                tryVerify(function () { return list.contentY > 0; }, 10000);
            else {
                wait(100);
                compare(list.contentY, 0);
            }
        }
    }
}
