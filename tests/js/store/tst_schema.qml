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

    // Before init, a copy of the store touches nothing and never calls back,
    // and no call returns as if it had done its work: each throws a refusal
    // that the views tell in plain words.
    function test_unopenedCopyRefuses_data() {
        return [
            { tag: "select all", call: function (store, id, back) { store.select(null, back) } },
            { tag: "search", call: function (store, id, back) { store.select("Kept", back) } },
            { tag: "get", call: function (store, id, back) { store.get(id, back) } },
            { tag: "insert", call: function (store, id, back) { store.insert({ name: "Never Stored" }, back) } },
            { tag: "update", call: function (store, id, back) {
                store.update({ id: id, name: "Renamed", last: "test" }, back) } },
            { tag: "remove", call: function (store, id, back) { store.remove(id) } },
            { tag: "remove a list", call: function (store, id, back) { store.removeList([id]) } },
            { tag: "remove an empty list", call: function (store, id, back) { store.removeList([]) } },
            { tag: "waiting number", call: function (store, id, back) { store.getWaitingNumber(back) } },
            { tag: "number", call: function (store, id, back) { store.getNumber(back) } },
            { tag: "select waiting", call: function (store, id, back) { store.selectWaiting(back) } }
        ]
    }

    function test_unopenedCopyRefuses(data) {
        Fixture.reset("", null)
        var opened = openedCopy()
        opened.store.insert({ name: "Kept Patient" })
        var ids = Fixture.rows("SELECT id FROM Patients")
        compare(ids.length, 1)
        var before = snapshot()

        var copy = storeCopy.createObject(testCase)
        var calledBack = false
        var thrown = null
        try {
            data.call(copy.store, ids[0].id, function () { calledBack = true })
        } catch (error) {
            thrown = error
        }
        verify(thrown !== null, "the call returned as if it had done its work")
        verify(thrown.refused === true, String(thrown))
        var told = copy.store.attempt(function () { throw thrown }, "Rien")
        verify(told.indexOf("le registre n'a pas pu être ouvert") > 0, told)
        verify(!calledBack)
        compare(snapshot(), before)
        copy.destroy()
        opened.destroy()
    }
}
