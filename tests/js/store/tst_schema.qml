import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

TestCase {
    id: testCase
    name: "StoreSchema"

    Component {
        id: storeCopy
        StoreCopy {}
    }

    function openedCopy() {
        var copy = storeCopy.createObject(testCase)
        var calledBack = 0
        copy.store.init(function () { ++calledBack })
        compare(calledBack, 1, "init calls back")
        return copy
    }

    function snapshot() {
        return JSON.stringify({
            version: Fixture.version(),
            schema: Fixture.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"),
            patients: Fixture.rows("SELECT * FROM Patients ORDER BY id")
        })
    }

    function test_firstOpeningCreatesTheCurrentLayout() {
        Fixture.reset("", null)
        var copy = openedCopy()
        compare(Fixture.version(), "1.3")
        compare(Fixture.layoutOf(Fixture.tableInfo()), Fixture.layout)
        compare(Fixture.count(), 0)
        var sql = Fixture.rows("SELECT sql FROM sqlite_master WHERE name = 'Patients'")[0].sql
        verify(/name\s+TEXT\s+COLLATE\s+NOCASE\s+NOT\s+NULL/i.test(sql), sql)
        verify(/id\s+INTEGER\s+PRIMARY\s+KEY\s+AUTOINCREMENT/i.test(sql), sql)
        copy.destroy()
    }

    function test_laterOpeningsChangeNothing() {
        Fixture.reset("", null)
        var first = openedCopy()
        first.store.insert({ name: "Durand Anne", created: "2014-04-10" })
        var before = snapshot()
        var second = openedCopy()
        compare(snapshot(), before)

        // A copy's later init calls only call back.
        second.store.init()
        var calledBack = false
        second.store.init(function () { calledBack = true })
        verify(calledBack)
        compare(snapshot(), before)
        first.destroy()
        second.destroy()
    }

    // Before init, a copy of the store touches nothing and never calls back.
    function test_unopenedCopyDoesNothing() {
        Fixture.reset("", null)
        var opened = openedCopy()
        opened.store.insert({ name: "Kept Patient" })
        var ids = Fixture.rows("SELECT id FROM Patients")
        compare(ids.length, 1)
        var id = ids[0].id
        var before = snapshot()

        var copy = storeCopy.createObject(testCase)
        var store = copy.store
        var calls = []
        function record(what) { return function () { calls.push(what) } }
        store.select(null, record("select all"))
        store.select("Kept", record("search"))
        store.get(id, record("get"))
        store.insert({ name: "Never Stored" }, record("insert"))
        store.update({ id: id, name: "Renamed", last: "test" }, record("update"))
        store.remove(id)
        store.removeList([id])
        store.getWaitingNumber(record("waiting number"))
        store.getNumber(record("number"))
        store.selectWaiting(record("select waiting"))
        compare(calls, [])
        compare(snapshot(), before)
        copy.destroy()
        opened.destroy()
    }
}
