import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

Item {
    id: root
    width: 400
    height: 400

    Component { id: buttonComponent; ActionButton { x: 50; y: 50; text: "Enregistrer" } }
    Component { id: spyComponent; SignalSpy { signalName: "clicked" } }

    TestCase {
        name: "ActionButton"
        when: windowShown

        function colourOf(button) {
            return String(findChild(button, "area").color)
        }

        function test_mouse_data() {
            return [
                { tag: "enabled", disabled: false, resting: "#55b03b", hovered: "#7abb67", clicks: 1, state: "hovered" },
                { tag: "disabled", disabled: true, resting: "#a9a9a9", hovered: "#a9a9a9", clicks: 0, state: "disabled" }
            ]
        }

        function test_mouse(data) {
            mouseMove(root, 5, 5)
            var button = createTemporaryObject(buttonComponent, root, { disabled: data.disabled })
            var spy = createTemporaryObject(spyComponent, root, { target: button })
            compare(colourOf(button), data.resting)
            mouseMove(button, 60, 19)
            tryCompare(button, "state", data.state)
            compare(colourOf(button), data.hovered)
            mouseClick(button, 60, 19)
            compare(spy.count, data.clicks)
            mouseMove(root, 5, 5)
            tryCompare(button, "state", data.disabled ? "disabled" : "base")
            compare(colourOf(button), data.resting)
        }

        function test_disablingWhileHovered() {
            mouseMove(root, 5, 5)
            var button = createTemporaryObject(buttonComponent, root,
                { disabledBackgroundColor: "#123456" })
            mouseMove(button, 60, 19)
            tryCompare(button, "state", "hovered")
            button.disabled = true
            compare(button.state, "disabled")
            compare(colourOf(button), "#123456")
        }

        function test_textPlacement_data() {
            return [
                { tag: "with icon", image: "../images/no-white.png", alignment: Text.AlignLeft },
                { tag: "without icon", image: "", alignment: Text.AlignHCenter }
            ]
        }

        function test_textPlacement(data) {
            var button = createTemporaryObject(buttonComponent, root, { image: data.image, width: 137 })
            var label = findChild(button, "label")
            compare(label.horizontalAlignment, data.alignment)
            compare(label.elide, Text.ElideRight)
            compare(label.x + label.width, button.width - 5)
            if (data.image === "")
                compare(label.x, 5)
            else
                verify(label.x >= 34, "the text starts 20 px right of the icon")
        }

        function test_boldFollowsProperty() {
            var button = createTemporaryObject(buttonComponent, root, { textBold: false })
            compare(findChild(button, "label").font.bold, false)
            button.textBold = true
            compare(findChild(button, "label").font.bold, true)
        }
    }
}
