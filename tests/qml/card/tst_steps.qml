import QtQuick 2.2
import QtTest 1.1

Item {
    width: 300
    height: 1000

    CardTestCase {
        id: cardTest
        name: "Steps"

        // Skin tests "Non", then the work-up road to the end of the season.
        readonly property var workUp: ({ test: 0, test_date: "2014-04-11", rdv1: 1, date1: "2014-04-12",
                                         confirmation: 1, confirmation_date: "2014-05-01", rdv2: 1,
                                         date2: "2014-06-01", rdv3: 0, date3: "2014-07-01",
                                         notification_date: "2014-01-01" })
        // Skin tests "Oui", straight to the confirmation.
        readonly property var direct: ({ test: 1, test_date: "2014-04-11", confirmation: 1,
                                         confirmation_date: "2014-05-01", rdv2: 1, date2: "2014-06-01",
                                         rdv3: 0, date3: "2014-07-01", notification_date: "2014-01-01" })

        function noReminder() {
            var monthDay = Qt.formatDate(new Date(), "MM-dd")
            return "2050-" + (monthDay === "02-29" ? "03-01" : monthDay)
        }

        function setGates(gates) {
            detail.stepPassed = gates[0]
            detail.step2Passed = gates[1]
        }

        function test_shownPieces_data() {
            var T = true, F = false
            return [
                { tag: "nothing answered", record: {}, gates: [T, T],
                  shown: ["test", "sms"], expanded: "test" },
                { tag: "tests Non", record: { test: 0, test_date: "2014-04-11" }, gates: [T, T],
                  shown: ["test", "question1", "sms"], expanded: "question1" },
                { tag: "work-up Non ends the road", record: { test: 0, test_date: "2014-04-11", rdv1: 0, date1: "2014-04-12" },
                  gates: [F, F], shown: ["test", "question1", "sms"], expanded: "question1" },
                { tag: "work-up Oui, gate 1 passed", record: { test: 0, test_date: "2014-04-11", rdv1: 1, date1: "2014-04-12" },
                  gates: [T, T], shown: ["test", "question1", "confirmation", "sms"], expanded: "confirmation" },
                { tag: "work-up Oui, gate 1 pending", record: { test: 0, test_date: "2014-04-11", rdv1: 1, date1: "2014-04-12" },
                  gates: [F, T], shown: ["test", "question1", "step1", "sms"], expanded: "question1" },
                { tag: "flag without date is unanswered", record: { test: 0, test_date: "2014-04-11", rdv1: 1, date1: "" },
                  gates: [F, F], shown: ["test", "question1", "sms"], expanded: "question1" },
                { tag: "tests Oui", record: { test: 1, test_date: "2014-04-11" }, gates: [T, T],
                  shown: ["test", "confirmation", "sms"], expanded: "confirmation" },
                { tag: "tests Oui, gate 1 pending elsewhere", record: { test: 1, test_date: "2014-04-11" }, gates: [F, T],
                  shown: ["test", "confirmation", "sms"], expanded: "confirmation" },
                { tag: "confirmation Non", record: { test: 1, test_date: "2014-04-11", confirmation: 0, confirmation_date: "2014-05-01" },
                  gates: [T, T], shown: ["test", "confirmation", "sms"], expanded: "confirmation" },
                { tag: "confirmation Oui", record: { test: 1, test_date: "2014-04-11", confirmation: 1, confirmation_date: "2014-05-01" },
                  gates: [T, T], shown: ["test", "confirmation", "question2", "sms"], expanded: "question2" },
                { tag: "first intake Non", record: { test: 1, test_date: "2014-04-11", confirmation: 1, confirmation_date: "2014-05-01",
                                                     rdv2: 0, date2: "2014-06-01" },
                  gates: [T, F], shown: ["test", "confirmation", "question2", "sms"], expanded: "question2" },
                { tag: "first intake Oui, gate 2 passed", record: direct, gates: [T, T],
                  shown: ["test", "confirmation", "question2", "question3", "sms"], expanded: "question3" },
                { tag: "first intake Oui, gate 2 pending", record: direct, gates: [T, F],
                  shown: ["test", "confirmation", "question2", "step2", "sms"], expanded: "question2" },
                { tag: "work-up road to the end", record: workUp, gates: [T, T],
                  shown: ["test", "question1", "confirmation", "question2", "question3", "sms"], expanded: "question3" }
            ]
        }

        function test_shownPieces(data) {
            setGates(data.gates)
            var id = seed(data.record)
            open(id)
            compare(shownPieces(), data.shown)
            var names = ["test", "question1", "confirmation", "question2", "question3"]
            compare(names.filter(function (name) { return findChild(detail, name).checked }), [data.expanded])
            var sum = 100 + 38 * data.shown.filter(function (name) { return name.indexOf("step") === 0 || name === "sms" }).length
            for (var i = 0; i < names.length; ++i) {
                if (data.shown.indexOf(names[i]) >= 0)
                    sum += names[i] === data.expanded ? 100 : 60
            }
            compare(detail.internalHeight, sum)
            tryCompare(detail, "height", sum)
            compare(detail.state, "base")
            compare([detail.stepPassed, detail.step2Passed], data.gates, "opening a card leaves the gates")

            typeInto(piece("phoneField"), "1")
            compare(shownPieces(), ["sms"], "while editing only the SMS bar stays")
            compare(detail.internalHeight, 138 + 38)
        }

        function test_firstAnswerToTheTests_data() {
            return [
                { tag: "Non", box: "Non", flag: 0, shown: ["test", "question1", "sms"], expanded: "question1", gate1: false },
                { tag: "Oui", box: "Oui", flag: 1, shown: ["test", "confirmation", "sms"], expanded: "confirmation", gate1: true }
            ]
        }

        function test_firstAnswerToTheTests(data) {
            setGates([false, true])
            var id = seed({ notification_date: "2014-01-01" })
            open(id)
            answer("test", data.box)
            compare(refreshes.count, 1)
            compare(detail.stepPassed, data.gate1)
            compare(detail.step2Passed, false)
            compare(shownPieces(), data.shown)
            compare(piece(data.expanded).checked, true)
            compare(piece("test").checked, false)
            var row = stored(id)
            compare(row.test, data.flag)
            compare(row.test_date, todayIso())
            compare(detail.notification_date, row.notification_date, "the card shows the new reminder date")
            verify(row.notification_date !== "2014-01-01", "the store was told which step changed")
        }

        function test_workUpAnswer_data() {
            return [
                { tag: "Oui", box: "Oui", flag: 1, shown: ["test", "question1", "step1", "sms"] },
                { tag: "Non", box: "Non", flag: 0, shown: ["test", "question1", "sms"] }
            ]
        }

        function test_workUpAnswer(data) {
            var id = seed({ test: 0, test_date: "2014-04-11", notification_date: "2014-01-01" })
            open(id)
            answer("rdv1", data.box)
            compare(shownPieces(), data.shown)
            compare([detail.stepPassed, detail.step2Passed], [false, false])
            var row = stored(id)
            compare(row.rdv1, data.flag)
            compare(row.date1, todayIso())
            compare(row.notification_date, data.flag ? noReminder() : "2014-09-15")
            compare(refreshes.count, 1)
        }

        // Each row switches one stored answer; the card dates it today, saves
        // it twice and empties the dates of the later steps.
        function test_switchAnswer_data() {
            var T = true, F = false
            return [
                { tag: "test", record: workUp, gates: [T, T], key: "test", box: "Oui", after: [T, F],
                  flags: { test: 1, rdv1: 0, confirmation: 0, rdv2: 0, rdv3: 0 }, cleared: ["rdv1", "confirmation", "rdv2", "rdv3"],
                  reminder: "today", shown: ["test", "confirmation", "sms"] },
                { tag: "test to Non", record: direct, gates: [T, T], key: "test", box: "Non", after: [F, F],
                  flags: { test: 0, rdv1: 0, confirmation: 0, rdv2: 0, rdv3: 0 }, cleared: ["rdv1", "confirmation", "rdv2", "rdv3"],
                  reminder: "2014-09-15", shown: ["test", "question1", "sms"] },
                { tag: "rdv1", record: workUp, gates: [T, T], key: "rdv1", box: "Non", after: [F, F],
                  flags: { test: 0, rdv1: 0, confirmation: 0, rdv2: 0, rdv3: 0 }, cleared: ["confirmation", "rdv2", "rdv3"],
                  reminder: "2014-09-15", shown: ["test", "question1", "sms"] },
                { tag: "confirmation", record: direct, gates: [F, T], key: "confirmation", box: "Non", after: [F, F],
                  flags: { test: 1, rdv1: 0, confirmation: 0, rdv2: 0, rdv3: 0 }, cleared: ["rdv2", "rdv3"],
                  reminder: "2050", shown: ["test", "confirmation", "sms"] },
                { tag: "rdv2", record: direct, gates: [F, T], key: "rdv2", box: "Non", after: [F, F],
                  flags: { test: 1, rdv1: 0, confirmation: 1, rdv2: 0, rdv3: 0 }, cleared: ["rdv3"],
                  reminder: "2014-12-16", shown: ["test", "confirmation", "question2", "sms"] },
                { tag: "rdv3", record: direct, gates: [F, T], key: "rdv3", box: "Oui", after: [F, T],
                  flags: { test: 1, rdv1: 0, confirmation: 1, rdv2: 1, rdv3: 1 }, cleared: [],
                  reminder: "2050", shown: ["test", "confirmation", "question2", "question3", "sms"] },
                // Gate 1 passed: only the steps before it close it.
                { tag: "confirmation, gate 1 passed", record: direct, gates: [T, T], key: "confirmation", box: "Non",
                  after: [T, F], flags: { test: 1, rdv1: 0, confirmation: 0, rdv2: 0, rdv3: 0 }, cleared: ["rdv2", "rdv3"],
                  reminder: "2050", shown: ["test", "confirmation", "sms"] },
                { tag: "rdv2, gate 1 passed", record: direct, gates: [T, T], key: "rdv2", box: "Non", after: [T, F],
                  flags: { test: 1, rdv1: 0, confirmation: 1, rdv2: 0, rdv3: 0 }, cleared: ["rdv3"],
                  reminder: "2014-12-16", shown: ["test", "confirmation", "question2", "sms"] },
                { tag: "rdv3, gates passed", record: direct, gates: [T, T], key: "rdv3", box: "Oui", after: [T, T],
                  flags: { test: 1, rdv1: 0, confirmation: 1, rdv2: 1, rdv3: 1 }, cleared: [],
                  reminder: "2050", shown: ["test", "confirmation", "question2", "question3", "sms"] }
            ]
        }

        function test_switchAnswer(data) {
            setGates(data.gates)
            var id = seed(data.record)
            open(id)
            var saves = []
            var probe = function () { saves.push(stored(id)) }
            detail.needRefresh.connect(probe)
            answer(data.key, data.box)
            detail.needRefresh.disconnect(probe)

            compare(saves.length, 2, "a switch saves twice")
            compare(saves[0][dateColumns[data.key]], todayIso(), "first save dated today")
            compare(saves[1][dateColumns[data.key]], todayIso(), "second save dated today")
            // The first save empties the later dates but leaves their boxes,
            // so their stored flags change only with the second one.
            for (var j = 0; j < data.cleared.length; ++j) {
                var stale = data.cleared[j]
                compare(saves[0][dateColumns[stale]], "", stale + " cleared by the first save")
                compare(saves[0][stale], data.record[stale] || 0, stale + " flag left by the first save")
            }
            compare([detail.stepPassed, detail.step2Passed], data.after, "gate flags")
            var row = stored(id)
            var keyAt = keys.indexOf(data.key)
            for (var i = 0; i < keys.length; ++i) {
                var key = keys[i]
                compare(row[key], data.flags[key], key + " flag")
                var expected = i === keyAt ? todayIso()
                             : (data.cleared.indexOf(key) >= 0 ? "" : (data.record[dateColumns[key]] || ""))
                compare(row[dateColumns[key]], expected, key + " date")
            }
            compare(row.created, "2014-04-10")
            var reminder = data.reminder === "today" ? todayIso() : (data.reminder === "2050" ? noReminder() : data.reminder)
            compare(row.notification_date, reminder)
            compare(detail.notification_date, reminder)
            compare(shownPieces(), data.shown)
            for (i = keyAt + 1; i < keys.length; ++i) {
                var later = piece(keys[i])
                verify(!later.yes && !later.no, keys[i] + " shows unanswered after the reload")
                compare(later.date, "")
            }
        }

        function test_editSaveLeavesStepsAndGates() {
            setGates([false, false])
            var id = seed(workUp)
            open(id)
            typeInto(piece("phoneField"), "0")
            clickButton("validate")
            var row = stored(id)
            for (var i = 0; i < keys.length; ++i) {
                compare(row[keys[i]], workUp[keys[i]], keys[i] + " flag")
                compare(row[dateColumns[keys[i]]], workUp[dateColumns[keys[i]]], keys[i] + " date")
            }
            compare(row.notification_date, "2014-01-01")
            compare([detail.stepPassed, detail.step2Passed], [false, false])
        }

        function test_clickingTheCheckedBoxSavesNothing() {
            var id = seed(direct)
            open(id)
            answer("rdv3", "Non")
            compare(refreshes.count, 0)
            compare(piece("rdv3").no, true)
            compare(stored(id).date3, "2014-07-01")
        }

        function test_gateClick_data() {
            return [
                { tag: "gate 1", gate: "step1", gates: [false, true],
                  record: { test: 0, test_date: "2014-04-11", rdv1: 1, date1: "2014-04-12", notification_date: "2014-01-01" },
                  after: [true, true], opens: "confirmation" },
                { tag: "gate 2", gate: "step2", gates: [true, false], record: direct, after: [true, true], opens: "rdv3" }
            ]
        }

        function test_gateClick(data) {
            setGates(data.gates)
            var id = seed(data.record)
            open(id)
            verify(piece(data.gate).displayed)
            verify(!piece(data.opens).displayed)
            mouseClick(piece(data.gate))
            settle()
            compare([detail.stepPassed, detail.step2Passed], data.after)
            verify(!piece(data.gate).displayed)
            verify(piece(data.opens).displayed)
            compare(piece(data.opens).checked, true)
            compare(refreshes.count, 0, "a gate click saves nothing")
            compare(stored(id).notification_date, "2014-01-01")
        }

        function test_pendingGateCarriesOver() {
            var first = seed({ name: "PREMIER", test: 0, test_date: "2014-04-11" })
            var second = seed({ name: "SECOND", test: 0, test_date: "2014-04-11", rdv1: 1, date1: "2014-04-12",
                                confirmation: 1, confirmation_date: "2014-05-01", rdv2: 1, date2: "2014-06-01" })
            open(second)
            compare(shownPieces(), ["test", "question1", "confirmation", "question2", "question3", "sms"],
                    "after the start every gate is passed")
            open(first)
            answer("rdv1", "Oui")
            compare(shownPieces(), ["test", "question1", "step1", "sms"])
            mouseClick(findChild(nameStatus, "backButton"))
            open(second)
            // Gate 2 follows its own rule: pending, with the first intake answered "Oui".
            compare(shownPieces(), ["test", "question1", "step1", "step2", "sms"])
            mouseClick(piece("step1"))
            settle()
            compare(shownPieces(), ["test", "question1", "confirmation", "question2", "step2", "sms"],
                    "the answer on the first card also left gate 2 pending")
            mouseClick(piece("step2"))
            settle()
            compare(shownPieces(), ["test", "question1", "confirmation", "question2", "question3", "sms"])
            open(first)
            compare(shownPieces(), ["test", "question1", "confirmation", "sms"], "a passed gate stays passed")
        }
    }
}
