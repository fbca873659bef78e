import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

// The gate and the SMS bar: both 38 high while shown, a left click anywhere
// on them emits clicked.
Item {
    id: root
    width: 400
    height: 400

    Component { id: stepComponent; StepButton {} }
    Component { id: smsComponent; SMSSend {} }
    Component { id: spyComponent; SignalSpy { signalName: "clicked" } }

    TestCase {
        name: "Bars"
        when: windowShown

        function init() {
            urlRecorder.clear()
        }

        function makeBar(kind) {
            var bar = createTemporaryObject(kind === "gate" ? stepComponent : smsComponent, root)
            verify(bar)
            return bar
        }

        function test_gateDefaultText() {
            var gate = makeBar("gate")
            compare(gate.text, "Si la consultation continue,<br/>cliquez ici")
            compare(findChild(gate, "label").text, gate.text)
        }

        function test_height_data() {
            return [
                { tag: "gate", kind: "gate" },
                { tag: "SMS bar", kind: "sms" }
            ]
        }

        function test_height(data) {
            var bar = makeBar(data.kind)
            compare(bar.height, 38)
            bar.displayed = false
            compare(bar.internalHeight, 0, "the target is published at once")
            verify(bar.height > 0, "the height animates")
            tryCompare(bar, "height", 0, 10000)
            bar.displayed = true
            compare(bar.internalHeight, 38)
            tryCompare(bar, "height", 38, 10000)
        }

        function test_click_data() {
            return [
                { tag: "gate, left", kind: "gate", button: Qt.LeftButton, clicks: 1 },
                { tag: "gate, right", kind: "gate", button: Qt.RightButton, clicks: 0 },
                { tag: "SMS bar, left", kind: "sms", button: Qt.LeftButton, clicks: 1 },
                { tag: "SMS bar, right", kind: "sms", button: Qt.RightButton, clicks: 0 }
            ]
        }

        function test_click(data) {
            var bar = makeBar(data.kind)
            var spy = createTemporaryObject(spyComponent, root, { target: bar })
            mouseClick(bar, 20, 19, data.button)
            compare(spy.count, data.clicks)
            var expected = data.kind === "sms" && data.clicks > 0 ? [deployment.SmsServiceUrl] : []
            compare(urlRecorder.urls, expected)
        }
    }
}
