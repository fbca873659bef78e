import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

// The contact view and its frame, driven with real clicks.
Item {
    id: root
    width: 820
    height: 660

    Component { id: contactComponent; ContactPopup {} }
    Component { id: frameComponent; PopupContainer {} }
    Component { id: framedComponent; PopupContainer { Rectangle { objectName: "inner"; width: 10; height: 10 } } }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        name: "Contact"
        when: windowShown

        property var view
        property var closeSpy
        property var dragSpy

        function init() {
            urlRecorder.clear()
            view = createTemporaryObject(contactComponent, root)
            verify(view)
            closeSpy = createTemporaryObject(spyComponent, root, { target: view, signalName: "closeContact" })
            dragSpy = createTemporaryObject(spyComponent, root, { target: view, signalName: "enableDragging" })
        }

        function centreOf(item) {
            return item.mapToItem(view, item.width / 2, item.height / 2)
        }

        function test_crossClosesWithoutDragging() {
            var cross = findChild(view, "cross")
            var p = centreOf(cross)
            mouseClick(view, p.x, p.y)
            compare(closeSpy.count, 1)
            compare(dragSpy.count, 0)
        }

        function test_pressArmsDragging_data() {
            return [
                { tag: "logo", item: "logo", button: Qt.LeftButton, drags: 1 },
                { tag: "title", item: "title", button: Qt.LeftButton, drags: 1 },
                { tag: "empty header", x: 300, y: 21, button: Qt.LeftButton, drags: 1 },
                { tag: "just left of the cross's margin", x: 500 - 12 - 16 - 11, y: 21, button: Qt.LeftButton, drags: 1 },
                { tag: "right button on the title", item: "title", button: Qt.RightButton, drags: 0 },
                { tag: "content area", x: 250, y: 200, button: Qt.LeftButton, drags: 0 }
            ]
        }

        function test_pressArmsDragging(data) {
            var p = data.item ? centreOf(findChild(view, data.item)) : Qt.point(data.x, data.y)
            mousePress(view, p.x, p.y, data.button)
            mouseRelease(view, p.x, p.y, data.button)
            compare(dragSpy.count, data.drags)
            compare(closeSpy.count, 0)
        }

        function test_rightClickOnCrossDoesNothing() {
            var p = centreOf(findChild(view, "cross"))
            mouseClick(view, p.x, p.y, Qt.RightButton)
            compare(closeSpy.count, 0)
            compare(dragSpy.count, 0)
        }

        function test_lines_data() {
            return [
                { tag: "pharmacovigilance phone", item: "pharmacovigilancePhone",
                  shown: deployment.PharmacovigilancePhone, opens: [] },
                { tag: "pharmacovigilance e-mail", item: "pharmacovigilanceEmail",
                  shown: deployment.PharmacovigilanceEmail, opens: [] },
                { tag: "customer service phone", item: "customerServicePhone",
                  shown: deployment.CustomerServicePhone, opens: [] },
                { tag: "customer service e-mail", item: "customerServiceEmail",
                  shown: deployment.CustomerServiceEmail, opens: [] },
                { tag: "patient information site", item: "patientInfoSite",
                  shown: "patients.dravik.example", opens: [deployment.PatientInfoSiteUrl] },
                { tag: "firm site", item: "firmSite",
                  shown: "www.dravik.example", opens: [deployment.FirmSiteUrl] }
            ]
        }

        function test_lines(data) {
            var line = findChild(view, data.item)
            verify(line)
            compare(line.text, data.shown)
            var p = centreOf(line)
            mouseClick(view, p.x, p.y)
            compare(urlRecorder.urls, data.opens)
            // Only the left button opens a site.
            urlRecorder.clear()
            mouseClick(view, p.x, p.y, Qt.RightButton)
            compare(urlRecorder.urls, [])
            compare(closeSpy.count, 0)
            compare(dragSpy.count, 0)
        }

        function test_footerBand_data() {
            return [
                { tag: "with footer border", noFooterBorder: false, band: 5 },
                { tag: "without footer border", noFooterBorder: true, band: 0 }
            ]
        }

        function test_footerBand(data) {
            var frame = createTemporaryObject(frameComponent, root, { noFooterBorder: data.noFooterBorder })
            var area = findChild(frame, "contentArea")
            compare(area.y, 42)
            compare(frame.height - (area.y + area.height), data.band)
            compare(area.x, 1)
            compare(frame.width - (area.x + area.width), 1)
        }

        function test_contentGoesIntoTheContentArea() {
            var frame = createTemporaryObject(framedComponent, root)
            var inner = findChild(frame, "inner")
            compare(inner.parent, findChild(frame, "contentArea"))
            var p = inner.mapToItem(frame, 0, 0)
            compare(p.x, 1)
            compare(p.y, 42)
            compare(frame.title, "Title")
        }
    }
}
