import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

Item {
    id: root
    width: 400
    height: 400

    Component { id: barComponent; NameStatus {} }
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
