import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

Item {
    id: root
    width: 400
    height: 400

    Component { id: barComponent; NameStatus {} }
    // What lies under the bar sees every press the bar leaves alone.
    Component {
        id: underlaidComponent
        Item {
            property alias bar: bar
            property alias presses: under.presses
            width: 275
            height: 53
            MouseArea {
                id: under
                property int presses: 0
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: ++presses
            }
            NameStatus { id: bar }
        }
    }
    Component { id: spyComponent; SignalSpy { signalName: "reset" } }

    TestCase {
        name: "NameStatus"
        when: windowShown

        function makeBar() {
            var bar = createTemporaryObject(barComponent, root)
            verify(bar)
            return bar
        }

        function test_nameFieldTakesAnyLength() {
            var bar = makeBar()
            bar.focus()
            var field = findChild(bar, "nameField")
            tryCompare(field, "activeFocus", true)
            var typed = "DUPONT-LAGRANGE Marie-Christine Eleonore de la Fontaine du Bois"
            for (var i = 0; i < typed.length; ++i)
                keyClick(typed.charAt(i))
            compare(bar.name, typed)
        }

        function test_genderToggle() {
            var bar = makeBar()
            var toggle = findChild(bar, "genderToggle")
            var picture = findChild(bar, "genderImage")
            compare(bar.genderMale, true)
            verify(String(picture.source).indexOf("male-big.png") >= 0)
            mouseClick(toggle)
            compare(bar.genderMale, false)
            verify(String(picture.source).indexOf("female-big.png") >= 0)
            mouseClick(toggle, toggle.width / 2, toggle.height / 2, Qt.RightButton)
            compare(bar.genderMale, false, "a right click does nothing")
            mouseClick(toggle)
            compare(bar.genderMale, true)
            verify(String(picture.source).indexOf("/male-big.png") >= 0)
        }

        // Only the left button does something; the name field opens no edit
        // menu on a right click.
        function test_rightClickDoesNothing_data() {
            return [
                { tag: "back button", item: "backButton" },
                { tag: "name field", item: "nameField" },
                { tag: "gender toggle", item: "genderToggle" }
            ]
        }

        function test_rightClickDoesNothing(data) {
            var fixture = createTemporaryObject(underlaidComponent, root)
            var bar = fixture.bar
            var spy = createTemporaryObject(spyComponent, root, { target: bar })
            var item = findChild(bar, data.item)
            mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton)
            compare(fixture.presses, 1, "the press is not taken")
            compare(spy.count, 0)
            compare(bar.genderMale, true)
            compare(findChild(bar, "nameField").activeFocus, false)
        }

        function test_backButton() {
            var bar = makeBar()
            bar.name = "MARTIN Paul"
            var spy = createTemporaryObject(spyComponent, root, { target: bar })
            mouseClick(findChild(bar, "backButton"))
            compare(spy.count, 1)
            compare(bar.name, "MARTIN Paul", "the bar itself keeps the name")
        }
    }
}
