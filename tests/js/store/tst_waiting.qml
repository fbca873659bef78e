import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

// The waiting test compares with the store's own local today, never with the
// database's clock: the clock is set years away from the real date.
TestCase {
    id: testCase
    name: "StoreWaiting"

    property var copy

    Component {
        id: storeCopy
        StoreCopy {}
    }

    function init() {
        Fixture.reset("", null)
        copy = storeCopy.createObject(testCase)
        copy.store.init()
    }

    function cleanup() {
        copy.destroy()
    }

    // One patient per reminder date; the empty text and NULL are both "not set".
    function fill(dates) {
        Fixture.exec("DELETE FROM Patients")
        for (var i = 0; i < dates.length; ++i) {
            var value = dates[i]
            if (value === null)
                Fixture.exec("INSERT INTO Patients (name, notification_date) VALUES (?, NULL)", ["p" + i])
            else if (value === "")
                Fixture.exec("INSERT INTO Patients (name, notification_date) VALUES (?, '')", ["p" + i])
            else
                Fixture.exec("INSERT INTO Patients (name, notification_date) VALUES (?, ?)", ["p" + i, value])
        }
    }

    function test_waiting_data() {
        var dates = ["2030-06-14", "2030-06-15", "2030-06-16", "", null, "2050-06-15", "2029-12-31"]
        return [
            { tag: "far future", clock: new Date(2030, 5, 15, 0, 5), dates: dates,
              waiting: ["p0", "p1", "p6"], column: [1, 1, 0, 0, null, 0, 1] },
            { tag: "far past", clock: new Date(2001, 0, 1, 23, 55), dates: dates,
              waiting: [], column: [0, 0, 0, 0, null, 0, 0] },
            { tag: "late at night", clock: new Date(2030, 5, 16, 23, 59, 59), dates: dates,
              waiting: ["p0", "p1", "p2", "p6"], column: [1, 1, 1, 0, null, 0, 1] }
        ]
    }

    function test_waiting(data) {
        copy.store.setClock(function () { return new Date(data.clock.getTime()) })
        fill(data.dates)

        var count
        copy.store.getWaitingNumber(function (row) { count = row.count })
        compare(count, data.waiting.length)
        var total
        copy.store.getNumber(function (row) { total = row.count })
        compare(total, data.dates.length)

        var rows
        copy.store.selectWaiting(function (r) { rows = r })
        compare(rows.map(function (r) { return r.name }), data.waiting)
        for (var i = 0; i < rows.length; ++i) {
            verify(!rows[i].hasOwnProperty("waiting"))
            verify(rows[i].hasOwnProperty("created_format"))
        }

        var all
        copy.store.select(null, function (r) { all = r })
        compare(all.map(function (r) { return r.waiting }), data.column)
        for (i = 0; i < data.dates.length; ++i) {
            var one
            copy.store.get(all[i].id, function (r) { one = r })
            compare(one.waiting, data.column[i])
        }
    }

    // A patient inserted just after local midnight waits at once.
    function test_insertedPatientWaitsToday() {
        copy.store.setClock(function () { return new Date(2030, 5, 15, 0, 1) })
        Fixture.exec("DELETE FROM Patients")
        copy.store.insert({ name: "New" })
        var count
        copy.store.getWaitingNumber(function (row) { count = row.count })
        compare(count, 1)
        compare(Fixture.rows("SELECT notification_date FROM Patients")[0].notification_date, "2030-06-15")
    }
}
