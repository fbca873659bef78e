import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

Item {
    id: top
    width: 400
    height: 300

    Component {
        id: lineComponent
        PatientsItem {}
    }
    Component {
        id: plainComponent
        Text { textFormat: Text.PlainText }
    }

    TestCase {
        name: "Lines"
        when: windowShown

        function fileOf(url) {
            var text = String(url);
            return text.substring(text.lastIndexOf("/") + 1);
        }

        function test_hover_data() {
            return [
                { tag: "plain", alwaysBold: false },
                { tag: "always bold", alwaysBold: true }
            ];
        }

        function test_hover(data) {
            var line = createTemporaryObject(lineComponent, top, { text: "Liste", alwaysBold: data.alwaysBold });
            var label = findChild(line, "label");
            var chevron = findChild(line, "chevron");
            mouseMove(top, 390, 290);
            compare(line.state, "base");
            compare(label.font.bold, data.alwaysBold);
            compare(fileOf(chevron.source), "next-grey.png");

            mouseMove(line, 100, 10);
            compare(line.state, "hovered");
            compare(label.font.bold, true);
            compare(fileOf(chevron.source), "next.png");

            mouseMove(top, 390, 290);
            compare(line.state, "base");
            compare(label.font.bold, data.alwaysBold);
            compare(fileOf(chevron.source), "next-grey.png");
        }

        function test_icon_data() {
            return [
                { tag: "male", genderMale: true, icon: "male.png" },
                { tag: "female", genderMale: false, icon: "female.png" }
            ];
        }

        function test_icon(data) {
            var line = createTemporaryObject(lineComponent, top, { genderMale: data.genderMale });
            compare(fileOf(findChild(line, "icon").source), data.icon);
            line.image = "../images/add.png";
            compare(fileOf(findChild(line, "icon").source), "add.png");
        }

        // A name with markup in it is drawn as the very characters typed.
        function test_nameShownAsTyped() {
            var typed = "<b>Do</b> &amp;";
            var line = createTemporaryObject(lineComponent, top, { text: typed });
            var label = findChild(line, "label");
            var plain = createTemporaryObject(plainComponent, top, { text: typed, font: label.font });
            compare(label.text, typed);
            compare(label.contentWidth, plain.contentWidth);
        }

        function test_clickAnywhere() {
            var line = createTemporaryObject(lineComponent, top, { text: "x" });
            var clicks = 0;
            line.clicked.connect(function () { ++clicks; });
            mouseClick(line, 3, 3);
            mouseClick(line, line.width - 3, line.height - 3);
            mouseClick(findChild(line, "chevron"));
            compare(clicks, 3);
        }
    }
}
