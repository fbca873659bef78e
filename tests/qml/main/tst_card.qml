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
        name: "Card"
        when: windowShown

        property string martinId
        property string marcId

        function focusInside(item) {
            for (var f = top.Window.activeFocusItem; f; f = f.parent) {
                if (f === item)
                    return true;
            }
            return false;
        }

        function init() {
            register.clear();
            martinId = register.add("MARTIN Paul", true);
            marcId = register.add("Marc Anne", false);
        }

        function cleanup() {
            register.makeReadable();
        }

        function clickResult(view, index) {
            // The lines are within reach once the frame has grown.
            tryCompare(child(view, "container"), "height", 326, 10000);
            var list = child(view, "list");
            var line = list.itemAtIndex(index);
            verify(line !== null, "no result line " + index);
            mouseClick(line);
        }

        // What every open card looks like, however it was opened.
        function verifyOpen(view, id, name) {
            compare(view.state, "open");
            compare(child(view, "detail").currentId, id);
            var nameContainer = child(view, "nameContainer");
            compare(nameContainer.name, name);
            verify(focusInside(nameContainer), "the name field has no focus");
            var container = child(view, "container");
            compare(container.state, "detail");
            compare(container.internalHeight, child(view, "detail").internalHeight + 100);
            compare(child(view, "autocomplete").z, 1);
            compare(nameContainer.z, 2);
            tryCompare(child(view, "listContainer").anchors, "leftMargin", -275, 10000);
            tryCompare(nameContainer, "opacity", 1, 10000);
            compare(child(view, "autocomplete").opacity, 0);
            tryVerify(function () { return container.height === child(view, "detail").height + 100; }, 10000);
            tryCompare(view, "height", container.internalHeight, 10000);
        }

        function verifyClosed(view) {
            var autocomplete = child(view, "autocomplete");
            compare(view.state, "close");
            compare(child(view, "detail").currentId, "");
            compare(autocomplete.text, "");
            compare(autocomplete.model.count, 0);
            verify(focusInside(autocomplete), "the search field has no focus");
            compare(child(view, "container").internalHeight, 174);
            compare(autocomplete.z, 2);
            tryCompare(child(view, "listContainer").anchors, "leftMargin", 0, 10000);
            tryCompare(autocomplete, "opacity", 1, 10000);
            compare(child(view, "nameContainer").opacity, 0);
            tryCompare(view, "height", 174, 10000);
        }

        function test_openFromAResultLine() {
            var view = createView();
            typeText("mar");
            compare(child(view, "autocomplete").model.count, 2);
            clickResult(view, 1);
            verifyOpen(view, martinId, "MARTIN Paul");
            compare(child(view, "autocomplete").text, "mar");
            compare(child(view, "nameContainer").genderMale, true);
        }

        function test_openANewCardFromTheLink_data() {
            return [
                { tag: "with the search text", text: "Dupont", link: "Créer la fiche patient" },
                { tag: "without search text", text: "", link: "Nouvelle fiche patient" }
            ];
        }

        function test_openANewCardFromTheLink(data) {
            var view = createView();
            typeText(data.text);
            var addLink = child(view, "addLink");
            compare(addLink.text, data.link);
            mouseClick(addLink);
            verifyOpen(view, "", data.text);
            compare(register.count(), 2);
        }

        function test_openPatientKeepsTheSearch() {
            var view = createView();
            typeText("zz");
            view.openPatient(marcId);
            verifyOpen(view, marcId, "Marc Anne");
            compare(child(view, "nameContainer").genderMale, false);
            compare(child(view, "autocomplete").text, "zz");
        }

        function test_openPatientOfAnIdNoLongerStored() {
            var view = createView();
            view.openPatient("987654");
            compare(view.state, "open");
            compare(child(view, "detail").currentId, "987654");
        }

        // A card that cannot be read says so and shows none of a patient's
        // values, nor a question to answer; nothing is stored from it; once
        // the register answers it is read again by itself.
        function test_cardThatCannotRead_data() {
            return [
                { tag: "opened", how: "open" },
                { tag: "edits cancelled", how: "cancel" }
            ];
        }

        function test_cardThatCannotRead(data) {
            var view = createView();
            var detail = child(view, "detail");
            var nameContainer = child(view, "nameContainer");
            var note = child(detail, "failureNote");
            if (data.how === "open") {
                register.setReadable(false);
                view.openPatient(martinId);
            } else {
                view.openPatient(martinId);
                compare(nameContainer.name, "MARTIN Paul");
                child(detail, "phoneField").text = "0611223344";
                compare(detail.state, "buttons");
                register.setReadable(false);
                detail.cancel();
            }
            compare(view.state, "open");
            compare(findChild(note, "failureText").text, "La fiche du patient n'a pas pu être lue : le registre "
                    + "est endommagé. Fermez le widget et faites vérifier le fichier du registre.");
            compare(nameContainer.name, "");
            compare(child(detail, "phoneField").text, "");
            compare(child(detail, "createdText").text, "");
            verify(!child(detail, "test").displayed, "a question to answer on a card nobody read");
            verify(!child(detail, "sms").displayed);
            detail.save("test");

            register.setReadable(true);
            tryCompare(nameContainer, "name", "MARTIN Paul", 20000);
            verify(!note.displayed);
            verify(child(detail, "test").displayed);
            compare(child(detail, "createdText").text, "05/03/2014");
            compare(child(detail, "phoneField").text, "");
            compare(register.stored(martinId, "test_date") || "", "", "an answer stored from the unread card");
        }

        function test_closing_data() {
            return [
                { tag: "back button", how: "back" },
                { tag: "removed as a number", how: "removedNumber" },
                { tag: "removed as text", how: "removedText" },
                { tag: "removed among others", how: "removedAmongOthers" },
                { tag: "cancel of a new card", how: "cancelNew" }
            ];
        }

        function test_closing(data) {
            var view = createView();
            var detail = child(view, "detail");
            typeText("mar");
            if (data.how === "cancelNew") {
                mouseClick(child(view, "addLink"));
                verifyOpen(view, "", "mar");
            } else {
                clickResult(view, 1);
                verifyOpen(view, martinId, "MARTIN Paul");
            }
            switch (data.how) {
            case "back": mouseClick(child(view, "backButton")); break;
            case "removedNumber": view.removedPatients([Number(martinId)]); break;
            case "removedText": view.removedPatients([martinId]); break;
            case "removedAmongOthers": view.removedPatients([Number(marcId), Number(martinId) + 100, Number(martinId)]); break;
            case "cancelNew": detail.cancel(); break;
            }
            verifyClosed(view);
            compare(child(view, "nameContainer").name, "");
        }

        function test_removedPatientsLeavesTheCard_data() {
            return [
                { tag: "no list", card: "stored", list: undefined },
                { tag: "null", card: "stored", list: null },
                { tag: "empty list", card: "stored", list: [] },
                { tag: "another patient", card: "stored", list: ["other"] },
                { tag: "new card, zero", card: "new", list: [0] },
                { tag: "new card, empty text", card: "new", list: [""] },
                { tag: "new card, null id", card: "new", list: [null] },
                { tag: "new card, real ids", card: "new", list: ["martin", "marc"] }
            ];
        }

        function test_removedPatientsLeavesTheCard(data) {
            var view = createView();
            var list = data.list;
            if (list && list[0] === "other")
                list = [Number(marcId)];
            if (list && list[0] === "martin")
                list = [Number(martinId), Number(marcId)];
            typeText("mar");
            if (data.card === "new")
                mouseClick(child(view, "addLink"));
            else
                view.openPatient(martinId);
            var id = data.card === "new" ? "" : martinId;
            compare(view.state, "open");
            view.removedPatients(list);
            compare(view.state, "open");
            compare(child(view, "detail").currentId, id);
            compare(child(view, "autocomplete").text, "mar");
        }

        function test_theCardsChangesReachTheService() {
            var view = createView();
            var refreshes = 0;
            view.needRefresh.connect(function () { ++refreshes; });
            typeText("Durand");
            mouseClick(child(view, "addLink"));
            var detail = child(view, "detail");
            detail.save();
            compare(refreshes, 1);
            verify(detail.currentId !== "");
            compare(register.count(), 3);
            view.refresh();
            compare(view.total, 3);
        }

        // The card page slides in while the search bar fades into the name
        // bar, all on one 600-ms curve; only the stacking order flips at once.
        function test_pagesMoveTogether_data() {
            return [
                { tag: "opening", open: true },
                { tag: "closing", open: false }
            ];
        }

        function test_pagesMoveTogether(data) {
            var view = createView();
            var listContainer = child(view, "listContainer");
            var autocomplete = child(view, "autocomplete");
            var nameContainer = child(view, "nameContainer");
            if (!data.open) {
                view.openPatient(martinId);
                tryCompare(listContainer.anchors, "leftMargin", -275, 10000);
                tryCompare(nameContainer, "opacity", 1, 10000);
            }
            if (data.open)
                view.openPatient(martinId);
            else
                mouseClick(child(view, "backButton"));
            compare(autocomplete.z, data.open ? 1 : 2);
            compare(nameContainer.z, data.open ? 2 : 1);
            // Every frame seen on the way, however few a busy machine draws.
            var end = data.open ? -275 : 0;
            var frames = [];
            for (var waited = 0; listContainer.anchors.leftMargin !== end && waited < 10000; waited += 10) {
                var margin = listContainer.anchors.leftMargin;
                if (margin > -275 && margin < 0)
                    frames.push({ shown: -margin / 275, name: nameContainer.opacity, search: autocomplete.opacity });
                wait(10);
            }
            verify(frames.length > 0, "no frame between the two pages");
            frames.forEach(function (frame) {
                fuzzyCompare(frame.name, frame.shown, 0.02);
                fuzzyCompare(frame.search, 1 - frame.shown, 0.02);
            });
            compare(listContainer.anchors.leftMargin, end);
            compare(nameContainer.opacity, data.open ? 1 : 0);
            compare(autocomplete.opacity, data.open ? 0 : 1);
        }

        // A new search closes the card page again.
        function test_aSearchChangeReturnsToTheResults() {
            var view = createView();
            view.openPatient(martinId);
            compare(view.state, "open");
            child(view, "autocomplete").text = "ma";
            compare(view.state, "close");
            compare(child(view, "container").state, "results");
        }
    }
}
