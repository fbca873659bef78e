import QtQuick 2.2
import QtQuick.Controls 1.1
import QtTest 1.1
import "qrc:///qml"

Item {
    id: root
    width: 400
    height: 400

    Component {
        id: questionComponent
        Question { text: "Avez-vous pratiqué des tests cutanés sur le patient ?" }
    }

    Component {
        id: pairComponent
        Column {
            property alias first: first
            property alias second: second
            ExclusiveGroup { id: group }
            Question { id: first; exclusiveGroup: group; checked: true }
            Question { id: second; exclusiveGroup: group }
        }
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "saveIt" }
    }

    TestCase {
        name: "Question"
        when: windowShown

        function makeQuestion(properties) {
            var question = createTemporaryObject(questionComponent, root, properties || {})
            verify(question)
            return question
        }

        function clickBox(question, answer) {
            var box = findChild(question, answer + "Box")
            verify(box, answer + " box")
            mouseClick(box, 9, box.height / 2)
        }

        function clickHeader(question) {
            var header = findChild(question, "headerRow")
            mouseClick(header, header.width / 2, header.height / 2)
        }

        function test_answer_data() {
            return [
                { tag: "unanswered, click Oui", start: "", click: "yes", yes: true, no: false, saves: 1, shown: "Oui" },
                { tag: "unanswered, click Non", start: "", click: "no", yes: false, no: true, saves: 1, shown: "Non" },
                { tag: "Oui, click Oui", start: "yes", click: "yes", yes: true, no: false, saves: 0, shown: "Oui" },
                { tag: "Non, click Non", start: "no", click: "no", yes: false, no: true, saves: 0, shown: "Non" },
                { tag: "Oui, click Non", start: "yes", click: "no", yes: false, no: true, saves: 2, shown: "Non" },
                { tag: "Non, click Oui", start: "no", click: "yes", yes: true, no: false, saves: 2, shown: "Oui" }
            ]
        }

        function test_answer(data) {
            // The boxes lie in the answer row, seen only while expanded.
            var question = makeQuestion({ checked: true })
            tryCompare(question, "height", 100)
            if (data.start !== "")
                question[data.start] = true
            question.changed = false
            // Every report must already carry the final pair of boxes.
            var seen = []
            question.saveIt.connect(function () { seen.push([question.yes, question.no]) })

            clickBox(question, data.click)

            compare(question.yes, data.yes)
            compare(question.no, data.no)
            compare(seen.length, data.saves)
            for (var i = 0; i < seen.length; ++i)
                compare(seen[i], [data.yes, data.no], "report " + i)
            compare(question.changed, data.saves > 0)
            compare(findChild(question, "shortAnswer").text, data.shown)
        }

        function test_boxesSetByTheCard() {
            var question = makeQuestion({ yes: true })
            var spy = createTemporaryObject(spyComponent, root, { target: question })
            question.changed = false
            question.no = true
            compare(question.yes, false, "the pair stays exclusive")
            compare(spy.count, 2)
            verify(question.changed)
            question.no = false
            compare(spy.count, 3, "clearing a box is reported too")
            compare(findChild(question, "shortAnswer").text, "")
        }

        function test_rightClickDoesNothing() {
            var question = makeQuestion({ checked: true })
            tryCompare(question, "height", 100)
            var box = findChild(question, "yesBox")
            mouseClick(box, 9, box.height / 2, Qt.RightButton)
            var header = findChild(question, "headerRow")
            mouseClick(header, header.width / 2, header.height / 2, Qt.RightButton)
            compare(question.yes, false)
            compare(question.checked, true)
        }

        // The top of the answer row shows below the header of a collapsed
        // question; the boxes are not seen there, so it must take no answer.
        function test_collapsedQuestionTakesNoAnswer_data() {
            return [
                { tag: "Oui", box: "yes" },
                { tag: "Non", box: "no" }
            ]
        }

        function test_collapsedQuestionTakesNoAnswer(data) {
            var question = makeQuestion()
            tryCompare(question, "height", 60)
            var spy = createTemporaryObject(spyComponent, root, { target: question })
            var box = findChild(question, data.box + "Box")
            var strip = box.mapToItem(question, 9, 5)
            verify(strip.y < question.height, "the click lands inside the collapsed question")
            mouseClick(question, strip.x, strip.y)
            compare(question.yes, false)
            compare(question.no, false)
            compare(spy.count, 0)
            compare(question.checked, false)
        }

        function test_exclusiveExpansion() {
            var pair = createTemporaryObject(pairComponent, root)
            var first = pair.first, second = pair.second
            compare(first.checked, true)
            clickHeader(second)
            compare(second.checked, true)
            compare(first.checked, false, "the one expanded before collapses")
            clickHeader(second)
            compare(second.checked, false)
            compare(first.checked, false, "collapsing leaves none expanded")
            clickHeader(first)
            compare(first.checked, true)
            compare(second.checked, false)
        }

        function test_height_data() {
            return [
                { tag: "collapsed to expanded", displayed: true, checked: false, to: { checked: true }, target: 100 },
                { tag: "expanded to collapsed", displayed: true, checked: true, to: { checked: false }, target: 60 },
                { tag: "expanded to hidden", displayed: true, checked: true, to: { displayed: false }, target: 0 },
                { tag: "hidden while expanded", displayed: false, checked: false, to: { checked: true }, target: 0 },
                { tag: "shown again expanded", displayed: false, checked: true, to: { displayed: true }, target: 100 },
                { tag: "shown again collapsed", displayed: false, checked: false, to: { displayed: true }, target: 60 }
            ]
        }

        function test_height(data) {
            var question = makeQuestion({ displayed: data.displayed, checked: data.checked })
            var before = data.displayed ? (data.checked ? 100 : 60) : 0
            tryCompare(question, "height", before)
            for (var key in data.to)
                question[key] = data.to[key]
            compare(question.internalHeight, data.target, "the target is published at once")
            if (before !== data.target)
                verify(question.height !== data.target, "the height animates")
            tryCompare(question, "height", data.target, 10000)
        }

        // The card's five questions: the first-dose and end-of-season ones
        // wrap to the right edge of the text box.
        function test_shortAnswerLeavesTheTextAlone_data() {
            var texts = [
                { tag: "skin tests", text: "Avez-vous pratiqué des tests cutanés sur le patient ?" },
                { tag: "work-up", text: "Le patient souhaite-t-il prendre rdv pour son bilan allergologique ?" },
                { tag: "confirmation", text: "Confirmation de l'allergie au pollen de graminés ?" },
                { tag: "first dose", text: "Le patient souhaite-t-il prendre rdv pour la première prise au cabinet ?" },
                { tag: "end of season", text: "Le patient souhaite-t-il prendre rdv pour son bilan de fin de saison ?" }
            ]
            var rows = []
            texts.forEach(function (row) {
                rows.push({ tag: row.tag + ", Oui", text: row.text, answer: "yes", shown: "Oui" })
                rows.push({ tag: row.tag + ", Non", text: row.text, answer: "no", shown: "Non" })
            })
            return rows
        }

        function test_shortAnswerLeavesTheTextAlone(data) {
            var question = makeQuestion({ text: data.text })
            question[data.answer] = true
            tryCompare(question, "height", 60)
            var label = findChild(question, "label")
            var shortAnswer = findChild(question, "shortAnswer")
            compare(shortAnswer.text, data.shown)
            compare(shortAnswer.opacity, 1)

            // The last line as the text box laid it out: from its left edge
            // to the text's end.
            var end = label.positionToRectangle(label.length)
            verify(label.lineCount >= 1 && end.x > 0 && end.height > 0, "the text is laid out")
            var line = { left: 0, right: end.x, top: end.y, bottom: end.y + end.height }
            var corner = shortAnswer.mapToItem(label, 0, 0)
            var answer = { left: corner.x, right: corner.x + shortAnswer.width,
                           top: corner.y, bottom: corner.y + shortAnswer.height }
            var meets = answer.left < line.right && line.left < answer.right
                && answer.top < line.bottom && line.top < answer.bottom
            verify(!meets, "answer " + JSON.stringify(answer) + " on the last line " + JSON.stringify(line))

            // Still at the right of the text box, and wholly seen in the
            // collapsed question, whose height is unchanged.
            fuzzyCompare(answer.right, label.width, 0.5)
            verify(answer.top >= line.top, "not above the last line")
            var foot = shortAnswer.mapToItem(question, 0, shortAnswer.height)
            verify(foot.y <= question.height - 1, "the answer ends at " + foot.y)
            compare(question.internalHeight, 60)
            question.checked = true
            compare(question.internalHeight, 100)
        }

        // Where the text leaves no room, the answer hangs below the header
        // row; a click on it still opens the question.
        function test_clickOnAHangingShortAnswer() {
            var question = makeQuestion({
                text: "Le patient souhaite-t-il prendre rdv pour la première prise au cabinet ?", no: true })
            tryCompare(question, "height", 60)
            var header = findChild(question, "headerRow")
            var shortAnswer = findChild(question, "shortAnswer")
            var point = shortAnswer.mapToItem(question, shortAnswer.width / 2, shortAnswer.height - 2)
            verify(point.y > header.y + header.height, "the answer hangs below the header row")
            mouseClick(question, point.x, point.y)
            compare(question.checked, true)
            compare(question.no, true)
        }

        function test_chevronAndShortAnswerFollowExpansion() {
            var question = makeQuestion({ no: true })
            var chevron = findChild(question, "chevron")
            var shortAnswer = findChild(question, "shortAnswer")
            compare(shortAnswer.text, "Non")
            compare(shortAnswer.opacity, 1)
            compare(chevron.rotation, 0)
            question.checked = true
            tryCompare(shortAnswer, "opacity", 0, 10000)
            tryCompare(chevron, "rotation", 90, 10000)
            question.checked = false
            tryCompare(shortAnswer, "opacity", 1, 10000)
            tryCompare(chevron, "rotation", 0, 10000)
        }
    }
}
