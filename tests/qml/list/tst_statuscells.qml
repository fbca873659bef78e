import QtQuick 2.2
import QtTest 1.1
import "qrc:///qml"

// The five status cells of a table row and their marking, on both tabs.
Item {
    id: root
    width: 820
    height: 100

    Component { id: rowComponent; PatientTableRow {} }

    TestCase {
        name: "StatusCells"
        when: windowShown

        function test_cells_data() {
            var d = "2014-03-05"
            var rows = [
                { tag: "no answer", answers: {},
                  texts: ["?", "", "", "", ""], marks: [true, true, false, true, true] },
                { tag: "tests yes only", answers: { itest: 1, itest_date: d },
                  texts: ["Oui", "-", "?", "", ""], marks: [false, false, true, true, true] },
                { tag: "tests no only", answers: { itest: 0, itest_date: d },
                  texts: ["Non", "?", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "work-up no", answers: { itest: 0, itest_date: d, irdv1: 0, idate1: d },
                  texts: ["Non", "Non", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "work-up yes, confirmation unanswered",
                  answers: { itest: 0, itest_date: d, irdv1: 1, idate1: d },
                  texts: ["Non", "Oui", "?", "", ""], marks: [false, false, true, true, true] },
                { tag: "tests yes, work-up answered no",
                  answers: { itest: 1, itest_date: d, irdv1: 0, idate1: d },
                  texts: ["Oui", "Non", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "confirmation no",
                  answers: { itest: 1, itest_date: d, iconfirmation: 0, iconfirmation_date: d },
                  texts: ["Oui", "-", "Non", "", ""], marks: [false, false, false, true, true] },
                { tag: "first intake unanswered",
                  answers: { itest: 1, itest_date: d, iconfirmation: 1, iconfirmation_date: d },
                  texts: ["Oui", "-", "Oui", "?", ""], marks: [false, false, false, true, true] },
                { tag: "first intake no",
                  answers: { itest: 1, itest_date: d, iconfirmation: 1, iconfirmation_date: d,
                             irdv2: 0, idate2: d },
                  texts: ["Oui", "-", "Oui", "Non", ""], marks: [false, false, false, true, true] },
                { tag: "end of season unanswered",
                  answers: { itest: 1, itest_date: d, iconfirmation: 1, iconfirmation_date: d,
                             irdv2: 1, idate2: d },
                  texts: ["Oui", "-", "Oui", "Oui", "?"], marks: [false, false, false, false, true] },
                { tag: "end of season no",
                  answers: { itest: 1, itest_date: d, iconfirmation: 1, iconfirmation_date: d,
                             irdv2: 1, idate2: d, irdv3: 0, idate3: d },
                  texts: ["Oui", "-", "Oui", "Oui", "Non"], marks: [false, false, false, false, true] },
                { tag: "all five yes",
                  answers: { itest: 1, itest_date: d, irdv1: 1, idate1: d, iconfirmation: 1,
                             iconfirmation_date: d, irdv2: 1, idate2: d, irdv3: 1, idate3: d },
                  texts: ["Oui", "Oui", "Oui", "Oui", "Oui"], marks: [false, false, false, false, false] },
                { tag: "yes flag with an empty date", answers: { itest: 1, itest_date: "" },
                  texts: ["?", "", "", "", ""], marks: [true, true, false, true, true] },
                { tag: "flag 2 is not yes", answers: { itest: 2, itest_date: d },
                  texts: ["Non", "?", "", "", ""], marks: [false, true, false, true, true] },
                { tag: "flag 2 on the work-up is neither yes nor marked",
                  answers: { itest: 0, itest_date: d, irdv1: 2, idate1: d },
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

        function test_cells(data) {
            var properties = { red: data.red }
            for (var key in data.answers)
                properties[key] = data.answers[key]
            var row = createTemporaryObject(rowComponent, root, properties)
            verify(row)
            for (var i = 0; i < 5; ++i) {
                var cell = findChild(row, "cell" + i)
                var where = "cell " + (i + 1)
                compare(cell.text, data.texts[i], where)
                compare(cell.font.bold, data.marks[i], where)
                compare(String(cell.color), data.marks[i] && data.red ? "#e50000" : "#002357", where)
            }
        }

        function test_cellsFollowTheEntry() {
            var row = createTemporaryObject(rowComponent, root, { red: true })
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
