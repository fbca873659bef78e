import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

// The five status cells of a table row and their marking, on both tabs, for
// a patient of the register as the list shows it.
Item {
    id: root
    width: 820
    height: 680

    Register { id: register }
    Component { id: listComponent; ListPopup {} }

    TestCase {
        name: "StatusCells"
        when: windowShown

        function test_cells_data() {
            var d = "2014-03-05"
            var rows = [
                { tag: "no answer", answers: {},
                  texts: ["?", "", "", "", ""], marks: [true, true, false, true, true] },
                { tag: "tests yes only", answers: { test: 1, test_date: d },
                  texts: ["Oui", "-", "?", "", ""], marks: [false, false, true, true, true] },
                { tag: "tests no only", answers: { test: 0, test_date: d },
                  texts: ["Non", "?", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "work-up no", answers: { test: 0, test_date: d, rdv1: 0, date1: d },
                  texts: ["Non", "Non", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "work-up yes, confirmation unanswered",
                  answers: { test: 0, test_date: d, rdv1: 1, date1: d },
                  texts: ["Non", "Oui", "?", "", ""], marks: [false, false, true, true, true] },
                { tag: "tests yes, work-up answered no",
                  answers: { test: 1, test_date: d, rdv1: 0, date1: d },
                  texts: ["Oui", "Non", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "confirmation no",
                  answers: { test: 1, test_date: d, confirmation: 0, confirmation_date: d },
                  texts: ["Oui", "-", "Non", "", ""], marks: [false, false, false, true, true] },
                { tag: "first intake unanswered",
                  answers: { test: 1, test_date: d, confirmation: 1, confirmation_date: d },
                  texts: ["Oui", "-", "Oui", "?", ""], marks: [false, false, false, true, true] },
                { tag: "first intake no",
                  answers: { test: 1, test_date: d, confirmation: 1, confirmation_date: d,
                             rdv2: 0, date2: d },
                  texts: ["Oui", "-", "Oui", "Non", ""], marks: [false, false, false, true, true] },
                { tag: "end of season unanswered",
                  answers: { test: 1, test_date: d, confirmation: 1, confirmation_date: d,
                             rdv2: 1, date2: d },
                  texts: ["Oui", "-", "Oui", "Oui", "?"], marks: [false, false, false, false, true] },
                { tag: "end of season no",
                  answers: { test: 1, test_date: d, confirmation: 1, confirmation_date: d,
                             rdv2: 1, date2: d, rdv3: 0, date3: d },
                  texts: ["Oui", "-", "Oui", "Oui", "Non"], marks: [false, false, false, false, true] },
                { tag: "all five yes",
                  answers: { test: 1, test_date: d, rdv1: 1, date1: d, confirmation: 1,
                             confirmation_date: d, rdv2: 1, date2: d, rdv3: 1, date3: d },
                  texts: ["Oui", "Oui", "Oui", "Oui", "Oui"], marks: [false, false, false, false, false] },
                { tag: "yes flag with an empty date", answers: { test: 1, test_date: "" },
                  texts: ["?", "", "", "", ""], marks: [true, true, false, true, true] },
                { tag: "flag 2 is not yes", answers: { test: 2, test_date: d },
                  texts: ["Non", "?", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "flag 2 on the work-up is neither yes nor marked",
                  answers: { test: 0, test_date: d, rdv1: 2, date1: d },
                  texts: ["Non", "Non", "", "", ""], marks: [false, false, false, true, true] }
            ]
            var cases = []
            for (var i = 0; i < rows.length; ++i) {
                for (var red = 0; red < 2; ++red) {
                    var row = rows[i]
                    cases.push({ tag: row.tag + (red ? ", waiting tab" : ", all-patients tab"),
                                 answers: row.answers, red: red === 1, texts: row.texts, marks: row.marks })
                }
            }
            return cases
        }

        // The list showing one waiting patient with these answers, on the
        // waiting tab or on the all-patients tab.
        function firstRow(answers, waitingTab) {
            register.clear()
            var patient = { name: "Martin" }
            for (var key in answers)
                patient[key] = answers[key]
            register.add(patient, true)
            var view = createTemporaryObject(listComponent, root)
            verify(view)
            if (!waitingTab)
                mouseClick(findChild(view, "allTab"))
            var table = findChild(view, "table")
            compare(table.count, 1)
            table.forceLayout()
            var row = table.itemAtIndex(0)
            verify(row)
            return row
        }

        function test_cells(data) {
            var row = firstRow(data.answers, data.red)
            compare(row.red, data.red)
            for (var i = 0; i < 5; ++i) {
                var cell = findChild(row, "cell" + i)
                var where = "cell " + (i + 1)
                compare(cell.text, data.texts[i], where)
                compare(cell.font.bold, data.marks[i], where)
                compare(String(cell.color), data.marks[i] && data.red ? "#e50000" : "#002357", where)
            }
        }

        function test_cellsFollowTheEntry() {
            var row = firstRow({}, true)
            compare(findChild(row, "cell0").text, "?")
            row.itest = 1
            row.itest_date = "2014-03-05"
            compare(findChild(row, "cell0").text, "Oui")
            compare(findChild(row, "cell2").text, "?")
            compare(String(findChild(row, "cell0").color), "#002357")
            row.red = false
            compare(String(findChild(row, "cell2").color), "#002357")
            compare(findChild(row, "cell2").font.bold, true)
        }
    }
}
