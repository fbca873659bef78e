import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

TestCase {
    id: testCase
    name: "StoreRemoval"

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

    // Inserts `n` ticked patients between three others; returns the ticked
    // ids, which follow each other.
    function fill(n) {
        var db = Fixture.handle()
        db.transaction(function (tx) {
            tx.executeSql("INSERT INTO Patients (name) VALUES ('Kept 1')")
            tx.executeSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          + "INSERT INTO Patients (name) SELECT 'Ticked ' || i FROM n", [n])
            if (n === 0)
                tx.executeSql("DELETE FROM Patients WHERE name LIKE 'Ticked %'")
            tx.executeSql("INSERT INTO Patients (name) VALUES ('Kept 2')")
            tx.executeSql("INSERT INTO Patients (name) VALUES ('Kept 3')")
        })
        var range = Fixture.rows("SELECT MIN(id) AS low, MAX(id) AS high, COUNT(*) AS n FROM Patients "
                                 + "WHERE name LIKE 'Ticked %'")[0]
        compare(range.n, n)
        var ids = []
        for (var id = range.low; n > 0 && id <= range.high; ++id)
            ids.push(id)
        return ids
    }

    // The most bound parameters one statement may hold with this SQLite.
    function statementLimit() {
        var options = Fixture.rows("PRAGMA compile_options")
        for (var i = 0; i < options.length; ++i) {
            var match = /^MAX_VARIABLE_NUMBER=(\d+)$/.exec(options[i].compile_options)
            if (match)
                return Number(match[1])
        }
        return 32766
    }

    function keptNames() {
        return Fixture.rows("SELECT name FROM Patients WHERE name LIKE 'Kept %' ORDER BY id")
                .map(function (r) { return r.name })
    }

    function test_removeList_data() {
        return [
            { tag: "none", ticked: 0 },
            { tag: "one", ticked: 1 },
            { tag: "three", ticked: 3 },
            { tag: "999, one statement's worth", ticked: 999 },
            { tag: "1000", ticked: 1000 },
            { tag: "1,500", ticked: 1500 },
            { tag: "2,998", ticked: 2998 },
            // More than the SQLite underneath takes in one statement.
            { tag: "past the statement limit", ticked: statementLimit() + 1 }
        ]
    }

    function test_removeList(data) {
        var ids = fill(data.ticked)
        compare(ids.length, data.ticked)
        // The list view hands numbers; a text id deletes the same patient.
        var list = ids.map(function (id, i) { return i % 2 ? String(id) : id })
        copy.store.removeList(list)
        compare(Fixture.count(), 3)
        compare(keptNames(), ["Kept 1", "Kept 2", "Kept 3"])
    }

    // A deletion that fails part-way deletes nobody.
    function test_removeListIsWholeOrNothing() {
        var ids = fill(1500)
        Fixture.exec("CREATE TRIGGER refuse BEFORE DELETE ON Patients WHEN old.id = " + ids[1200]
                     + " BEGIN SELECT RAISE(ABORT, 'refused'); END")
        var threw = false
        try {
            copy.store.removeList(ids)
        } catch (e) {
            threw = true
        }
        verify(threw)
        compare(Fixture.count(), 1503)
        Fixture.exec("DROP TRIGGER refuse")

        copy.store.removeList(ids)
        compare(Fixture.count(), 3)
    }

    function test_remove() {
        var ids = fill(2)
        copy.store.remove(ids[0])
        copy.store.remove(String(ids[1]))
        copy.store.remove(ids[1] + 1000)
        compare(Fixture.count(), 3)
        compare(keptNames(), ["Kept 1", "Kept 2", "Kept 3"])
    }
}
