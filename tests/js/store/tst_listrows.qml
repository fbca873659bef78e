import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

// The rows the search and the list view show: every stored value as it is,
// an empty text or 0 in place of a NULL, each value under its own column.
TestCase {
    id: testCase
    name: "StoreListRows"

    property var copy

    Component {
        id: storeCopy
        StoreCopy {}
    }

    readonly property var flags: ["genderMale", "test", "rdv1", "confirmation", "rdv2", "rdv3"]

    function init() {
        Fixture.reset("", null)
        copy = storeCopy.createObject(testCase)
        copy.store.init()
        copy.store.setClock(function () { return new Date(2030, 5, 15, 9, 0) })
        // Every column different, so that a value under the wrong key shows.
        Fixture.exec("INSERT INTO Patients (genderMale, name, phone, created, test, test_date, rdv1, "
                     + "date1, confirmation, confirmation_date, rdv2, date2, rdv3, date3, "
                     + "notification_date) VALUES (1, 'Martin Zoé', '06 01', '2014-04-10', 1, "
                     + "'2014-04-11', 0, '2014-04-12', 1, '2014-04-13', 0, '2014-04-14', 1, "
                     + "'2014-04-15', '2030-06-01')")
        // As an earlier release could leave it: NULL wherever the table allows.
        Fixture.exec("INSERT INTO Patients (genderMale, name, phone, created, test, test_date, rdv1, "
                     + "date1, confirmation, confirmation_date, rdv2, date2, rdv3, date3, "
                     + "notification_date) VALUES (0, 'Marnier', NULL, NULL, NULL, NULL, NULL, NULL, "
                     + "NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
        // Waiting, with empty texts as the store writes them.
        copy.store.insert({ name: "Amar", created: "" })
    }

    function cleanup() {
        copy.destroy()
    }

    // The stored row as the lists show it.
    function expected(stored, withWaiting) {
        var row = {}
        for (var column in stored) {
            var value = stored[column]
            row[column] = value !== null ? value : (flags.indexOf(column) >= 0 ? 0 : "")
        }
        var created = String(row.created).split("-")
        row.created_format = created.length === 3 ? created[2] + "/" + created[1] + "/" + created[0] : ""
        if (withWaiting) {
            row.waiting = stored.notification_date === null
                    ? null
                    : (stored.notification_date !== "" && stored.notification_date <= "2030-06-15" ? 1 : 0)
        }
        return row
    }

    function test_rows_data() {
        return [
            { tag: "all patients", waiting: true, names: ["Amar", "Marnier", "Martin Zoé"],
              read: function (store, done) { store.select(null, done) } },
            { tag: "search, starting with", waiting: true, names: ["Marnier", "Martin Zoé"],
              read: function (store, done) {
                  store.select("mar", function (r) { done(r.startsWith) })
              } },
            { tag: "search, containing", waiting: true, names: ["Amar"],
              read: function (store, done) {
                  store.select("mar", function (r) { done(r.contains) })
              } },
            { tag: "waiting patients", waiting: false, names: ["Amar", "Martin Zoé"],
              read: function (store, done) { store.selectWaiting(done) } }
        ]
    }

    function test_rows(data) {
        var stored = {}
        var all = Fixture.rows("SELECT * FROM Patients")
        for (var i = 0; i < all.length; ++i)
            stored[all[i].name] = all[i]

        var rows
        data.read(copy.store, function (r) { rows = r })
        compare(rows.map(function (r) { return r.name }), data.names)
        for (i = 0; i < rows.length; ++i) {
            var want = expected(stored[rows[i].name], data.waiting)
            compare(Object.keys(rows[i]), Object.keys(want), rows[i].name)
            for (var key in want)
                compare(rows[i][key], want[key], rows[i].name + ", " + key)
        }
    }

    // A result model keeps no role for a null and warns for each one: the
    // rows going into a model carry 0 for a NULL `waiting`, nothing else changes.
    function test_rowsForAModel() {
        var rows
        copy.store.select(null, function (r) { rows = r })
        var before = JSON.stringify(rows.filter(function (r) { return r.name !== "Marnier" }))
        compare(copy.store.forModel(rows), rows)
        compare(rows.map(function (r) { return r.waiting }), [1, 0, 1])
        compare(JSON.stringify(rows.filter(function (r) { return r.name !== "Marnier" })), before)
    }
}
