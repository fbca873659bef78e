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
        name: "Root"
        when: windowShown

        readonly property var rootSignals: ["hide", "close", "openContact", "openList", "openAbout",
                                            "enableDragging", "needRefresh", "ready", "autorun"]

        // Stands where the service stands: records every root signal in order.
        function receiverFor(view) {
            var received = [];
            rootSignals.forEach(function (name) {
                view[name].connect(function (value) {
                    received.push(value === undefined ? name : name + "(" + value + ")");
                });
            });
            return received;
        }

        function init() {
            register.clear();
        }

        // The milliseconds from a start to the first change of a view's height.
        function heightChangeTimer(view) {
            var timer = { start: Date.now(), changedAfter: -1, heights: [] };
            view.heightChanged.connect(function () {
                if (timer.changedAfter < 0)
                    timer.changedAfter = Date.now() - timer.start;
                timer.heights.push(view.height);
            });
            return timer;
        }

        function test_startCountsAndReadyOnce() {
            register.add("Waiting One", true);
            register.add("Waiting Two", false);
            register.add("Later Three", true, false);
            var created = Date.now();
            var view = createView();
            var readyAfter = -1;
            view.ready.connect(function () { readyAfter = Date.now() - created; });
            compare(view.number, 2);
            compare(view.total, 3);
            compare(child(view, "tableLink").number, 2);
            compare(view.state, "");
            compare(child(view, "container").state, "base");
            compare(view.height, 174);
            compare(view.width, 275);
            var received = receiverFor(view);
            tryVerify(function () { return received.length > 0; }, 20000);
            compare(received, ["ready"]);
            // Measured, not assumed: a busy machine only makes it later.
            verify(readyAfter >= 1500, "ready " + readyAfter + " ms after the start");
            wait(2500);
            compare(received, ["ready"]);
        }

        function test_refreshSetsBothCountsBeforeReturning() {
            var view = createView();
            compare(view.number, 0);
            compare(view.total, 0);
            register.add("Waiting One", true);
            register.add("Later Two", true, false);
            register.add("Later Three", true, false);
            compare(view.number, 0);
            view.refresh();
            compare(view.number, 1);
            compare(view.total, 3);
            register.clear();
            view.refresh();
            compare(view.number, 0);
            compare(view.total, 0);
        }

        function test_waitingBadge_data() {
            return [
                { tag: "none", waiting: 0, shown: false },
                { tag: "one", waiting: 1, shown: true },
                { tag: "three digits", waiting: 120, shown: true }
            ];
        }

        function test_waitingBadge(data) {
            var view = createView();
            view.number = data.waiting;
            var link = child(view, "tableLink");
            compare(child(link, "badge").visible, data.shown);
            if (data.shown)
                compare(child(link, "badgeText").text, String(data.waiting));
            compare(child(link, "label").text, "Liste des patients en attente");
        }

        function test_setAutorunEmitsOnlyChanges() {
            var view = createView();
            var received = receiverFor(view);
            var item = child(view, "startMenuItem");
            compare(item.checkable, true);
            compare(item.checked, false);
            view.setAutorun(false);
            compare(received, []);
            view.setAutorun(true);
            compare(item.checked, true);
            compare(received, ["autorun(true)"]);
            view.setAutorun(true);
            compare(received, ["autorun(true)"]);
            // The user's click on the item toggles it and tells the service.
            item.trigger();
            compare(item.checked, false);
            compare(received, ["autorun(true)", "autorun(false)"]);
            view.setAutorun(false);
            compare(received, ["autorun(true)", "autorun(false)"]);
        }

        function test_heightGrowsAtOnce() {
            var view = createView();
            view.internalHeight = 400;
            compare(view.height, 400);
            view.internalHeight = 400;
            compare(view.height, 400);
        }

        function test_shrinkWaitsASecond() {
            var view = createView();
            view.internalHeight = 400;
            var timer = heightChangeTimer(view);
            view.internalHeight = 250;
            compare(view.height, 400);
            tryCompare(view, "height", 250, 10000);
            compare(timer.heights, [250]);
            verify(timer.changedAfter >= 900, "shrunk after " + timer.changedAfter + " ms");
        }

        // A taller target within the second drops the pending shrink.
        function test_shrinkDroppedByTallerTarget_data() {
            return [
                { tag: "back to the same height", again: 400 },
                { tag: "higher still", again: 450 }
            ];
        }

        function test_shrinkDroppedByTallerTarget(data) {
            var view = createView();
            view.internalHeight = 400;
            view.internalHeight = 250;
            var timer = heightChangeTimer(view);
            wait(500);
            // A machine that stalled for half a second has shrunk by now, as
            // it should: then there was nothing left to drop.
            var inTime = Date.now() - timer.start < 900;
            view.internalHeight = data.again;
            compare(view.height, data.again);
            wait(1200);
            compare(view.height, data.again);
            if (inTime)
                verify(timer.heights.indexOf(250) < 0, "heights on the way: " + timer.heights);
        }

        function test_twoShrinksGiveOne() {
            var view = createView();
            view.internalHeight = 400;
            var first = Date.now();
            view.internalHeight = 300;
            wait(600);
            var timer = heightChangeTimer(view);
            view.internalHeight = 250;
            tryCompare(view, "height", 250, 10000);
            // Unless the machine stalled past the first shrink's due time,
            // that shrink never comes: the one change comes a second after
            // the second target, where the first would have come 400 ms
            // after it.
            if (timer.start - first < 900) {
                compare(timer.heights, [250]);
                verify(timer.changedAfter >= 900, "shrunk " + timer.changedAfter + " ms after the second target");
            }
        }

        function test_signalsReachTheService_data() {
            return [
                { tag: "left click on the cross", act: "crossLeft", expected: ["hide"] },
                { tag: "list button", act: "listButton", expected: ["openList"] },
                { tag: "waiting-list link", act: "tableLink", expected: ["openList"] },
                { tag: "contacts button", act: "contactButton", expected: ["openContact"] },
                { tag: "menu: A propos", act: "aboutItem", expected: ["openAbout"] },
                { tag: "menu: Quitter", act: "quitItem", expected: ["close"] },
                { tag: "left press on the drag area", act: "dragLeft", expected: ["enableDragging"] },
                { tag: "left press on the title", act: "titleLeft", expected: ["enableDragging"] },
                { tag: "left press at the drag area's right end", act: "dragEnd", expected: ["enableDragging"] },
                { tag: "left press in the gap before the contacts button", act: "dragGap", expected: [] },
                { tag: "right press on the drag area", act: "dragRight", expected: [] },
                { tag: "press on the search bar", act: "barPress", expected: [] },
                { tag: "press on the cross", act: "crossPress", expected: [] },
                { tag: "press on the new-card link", act: "addLinkPress", expected: [] }
            ];
        }

        function test_signalsReachTheService(data) {
            var view = createView();
            var received = receiverFor(view);
            switch (data.act) {
            case "crossLeft": mouseClick(child(view, "crossArea")); break;
            case "listButton": mouseClick(child(view, "listButton")); break;
            case "tableLink": mouseClick(child(view, "tableLink")); break;
            case "contactButton": mouseClick(child(view, "contactButton")); break;
            case "aboutItem": child(view, "aboutMenuItem").trigger(); break;
            case "quitItem": child(view, "quitMenuItem").trigger(); break;
            case "dragLeft": mousePress(child(view, "dragArea"), 150, 20); mouseRelease(child(view, "dragArea"), 150, 20); break;
            case "dragEnd":
            case "dragGap":
                // The drag area stops 10 px short of the contacts button.
                var header = child(view, "header");
                var x = child(view, "contactButton").x - (data.act === "dragEnd" ? 11 : 9);
                mousePress(header, x, 21);
                mouseRelease(header, x, 21);
                break;
            case "titleLeft": mousePress(child(view, "title"), 5, 5); mouseRelease(child(view, "title"), 5, 5); break;
            case "dragRight":
                mousePress(child(view, "dragArea"), 150, 20, Qt.RightButton);
                mouseRelease(child(view, "dragArea"), 150, 20, Qt.RightButton);
                break;
            case "barPress": mousePress(child(view, "autocomplete"), 100, 20); mouseRelease(child(view, "autocomplete"), 100, 20); break;
            case "crossPress": mousePress(child(view, "crossArea")); break;
            case "addLinkPress": mousePress(child(view, "addLink")); mouseRelease(child(view, "addLink")); break;
            }
            compare(received, data.expected);
            if (data.act === "crossPress")
                mouseRelease(child(view, "crossArea"));
            closeMenu(view);
        }

        function closeMenu(view) {
            var menu = child(view, "contextMenu");
            if (menu.__popupVisible)
                menu.__dismissMenu();
            tryCompare(menu, "__popupVisible", false, 10000);
        }

        function test_menuOpensFromTheHeader_data() {
            return [
                { tag: "right click on the drag area", act: "dragRight", opens: true },
                { tag: "right click on the cross", act: "crossRight", opens: true },
                { tag: "right press and hold on the cross", act: "crossHold", button: Qt.RightButton, opens: true },
                { tag: "left press and hold on the cross", act: "crossHold", button: Qt.LeftButton, opens: true },
                { tag: "left click on the drag area", act: "dragLeft", opens: false },
                { tag: "left click on the cross", act: "crossLeft", opens: false }
            ];
        }

        function test_menuOpensFromTheHeader(data) {
            var view = createView();
            var received = receiverFor(view);
            var menu = child(view, "contextMenu");
            var cross = child(view, "crossArea");
            compare(menu.__popupVisible, false);
            switch (data.act) {
            case "dragRight": mouseClick(child(view, "dragArea"), 150, 20, Qt.RightButton); break;
            case "crossRight": mouseClick(cross, 8, 8, Qt.RightButton); break;
            case "crossHold":
                mousePress(cross, 8, 8, data.button);
                tryCompare(menu, "__popupVisible", true, 10000);
                mouseRelease(cross, 8, 8, data.button);
                break;
            case "dragLeft": mouseClick(child(view, "dragArea"), 150, 20); break;
            case "crossLeft": mouseClick(cross, 8, 8); break;
            }
            if (data.opens)
                tryCompare(menu, "__popupVisible", true, 10000);
            else {
                wait(50);
                compare(menu.__popupVisible, false);
            }
            // Neither a right click nor a long press hides the view.
            compare(received.indexOf("hide") >= 0, data.act === "crossLeft");
            closeMenu(view);
        }

        // Positions from the header's right edge: cross, list, contacts.
        function test_headerLayout_data() {
            return [
                { tag: "cross", name: "cross", rightGap: 12 },
                { tag: "cross's mouse area", name: "crossArea", rightGap: 12 },
                { tag: "list button", name: "listButton", rightGap: 12 + 16 + 5 },
                { tag: "contacts button", name: "contactButton", rightGap: 12 + 16 + 5 + 16 + 5 }
            ];
        }

        function test_headerLayout(data) {
            var view = createView();
            var header = child(view, "header");
            var item = child(view, data.name);
            var place = item.mapToItem(header, 0, 0);
            compare(item.width, 16);
            compare(item.height, 16);
            compare(header.width - (place.x + item.width), data.rightGap);
            compare(place.y, (header.height - 16) / 2);
        }

        function test_menuItems() {
            var view = createView();
            var menu = child(view, "contextMenu");
            compare(menu.items.length, 3);
            compare(menu.items[0].text, "Lancer au démarrage");
            compare(menu.items[0].checkable, true);
            compare(menu.items[1].text, "A propos");
            compare(menu.items[2].text, "Quitter");
            compare(child(view, "listButton").tooltip, "Liste de tous les patients");
            compare(child(view, "contactButton").tooltip, "Contacts Dravik");
        }
    }
}
