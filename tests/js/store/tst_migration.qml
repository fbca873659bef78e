import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

TestCase {
    id: testCase
    name: "StoreMigration"

    Component {
        id: storeCopy
        StoreCopy {}
    }

    // Values a column takes when the older layout had no such column.
    readonly property var defaults: ({
        genderMale: 0, phone: "", created: null,
        test: 0, test_date: "", rdv1: 0, date1: "", confirmation: 0, confirmation_date: "",
        rdv2: 0, date2: "", rdv3: 0, date3: "", notification_date: ""
    })

    // Builds an older table from its CREATE statement and rows; the highest
    // id ever given (sequence) may lie above the ids left, as after deletions.
    function builder(createSql, rows, sequence) {
        return function (tx) {
            if (!createSql)
                return
            tx.executeSql(createSql)
            for (var i = 0; i < rows.length; ++i) {
                // The local storage would bind an empty text as NULL.
                var row = rows[i]
                var keys = Object.keys(row)
                var marks = keys.map(function (k) { return row[k] === "" ? "''" : "?" })
                var values = keys.filter(function (k) { return row[k] !== "" })
                                 .map(function (k) { return row[k] })
                tx.executeSql("INSERT INTO Patients (" + keys.join(", ") + ") VALUES ("
                              + marks.join(", ") + ")", values)
            }
            if (sequence)
                tx.executeSql("UPDATE sqlite_sequence SET seq = ? WHERE name = 'Patients'", [sequence])
        }
    }

    function test_olderStore_data() {
        var layout10 = "CREATE TABLE Patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                + "genderMale tinyint(1) NOT NULL DEFAULT '0', name TEXT COLLATE NOCASE NOT NULL, "
                + "phone TEXT DEFAULT '', created date)"
        var rows10 = [
            { id: 3, genderMale: 1, name: "Martin Paul", phone: "0102030405", created: "2013-04-10" },
            { id: 7, genderMale: 0, name: "durand Léa", phone: "06 'x'; --", created: "2013-10-02" },
            { id: 12, genderMale: 1, name: "Zoé Émile", created: "2012-01-31" }
        ]
        return [
            { tag: "1.0, steps missing", version: "1.0", create: layout10, rows: rows10, sequence: 20 },
            { tag: "1.1, phone missing in the middle", version: "1.1",
              create: "CREATE TABLE Patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      + "genderMale tinyint(1) NOT NULL DEFAULT '0', name TEXT NOT NULL, created date, "
                      + "test tinyint(1) DEFAULT 0, test_date date DEFAULT '', "
                      + "rdv1 tinyint(1) DEFAULT 0, date1 date DEFAULT '')",
              rows: [
                  { id: 1, genderMale: 1, name: "alpha", created: "2013-03-01", test: 1,
                    test_date: "2013-03-01", rdv1: 0, date1: "2013-03-02" },
                  { id: 5, genderMale: 0, name: "Beta", created: "2013-05-05", test: 0,
                    test_date: "2013-05-06" }
              ], sequence: 9 },
            { tag: "1.2, reminder missing", version: "1.2",
              create: "CREATE TABLE Patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      + "genderMale tinyint(1) NOT NULL DEFAULT '0', name TEXT COLLATE NOCASE NOT NULL, "
                      + "phone TEXT DEFAULT '', created date, test tinyint(1) DEFAULT 0, "
                      + "test_date date DEFAULT '', rdv1 tinyint(1) DEFAULT 0, date1 date DEFAULT '', "
                      + "confirmation tinyint(1) DEFAULT 0, confirmation_date date DEFAULT '', "
                      + "rdv2 tinyint(1) DEFAULT 0, date2 date DEFAULT '', "
                      + "rdv3 tinyint(1) DEFAULT 0, date3 date DEFAULT '')",
              rows: [
                  { id: 2, genderMale: 1, name: "Gamma", phone: "", created: "2013-04-10",
                    test: 1, test_date: "2013-04-10", rdv1: 1, date1: "2013-04-11",
                    confirmation: 1, confirmation_date: "2013-05-01", rdv2: 0, date2: "2013-05-02",
                    rdv3: 1, date3: "2013-06-01" }
              ] },
            { tag: "1.2, every column but not every constraint", version: "1.2",
              create: "CREATE TABLE Patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      + "genderMale tinyint(1) NOT NULL DEFAULT '0', name TEXT NOT NULL, "
                      + "phone TEXT, created date, test tinyint(1) DEFAULT 0, "
                      + "test_date date DEFAULT '', rdv1 tinyint(1) DEFAULT 0, date1 date DEFAULT '', "
                      + "confirmation tinyint(1) DEFAULT 0, confirmation_date date DEFAULT '', "
                      + "rdv2 tinyint(1) DEFAULT 0, date2 date DEFAULT '', "
                      + "rdv3 tinyint(1) DEFAULT 0, date3 date DEFAULT '', notification_date date)",
              rows: [
                  { id: 6, genderMale: 0, name: "Martin Jules", phone: "01", created: "2013-04-10",
                    test: 1, test_date: "2013-04-10", notification_date: "2014-01-01" }
              ], sequence: 11 },
            { tag: "1.2 without a table", version: "1.2", create: null, rows: [] },
            { tag: "empty version over an older table", version: "", create: layout10, rows: rows10,
              sequence: 15 },
            { tag: "empty version over the current table", version: "",
              create: "CREATE TABLE Patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      + "genderMale tinyint(1) NOT NULL DEFAULT '0', name TEXT COLLATE NOCASE NOT NULL, "
                      + "phone TEXT DEFAULT '', created date, test tinyint(1) DEFAULT 0, "
                      + "test_date date DEFAULT '', rdv1 tinyint(1) DEFAULT 0, date1 date DEFAULT '', "
                      + "confirmation tinyint(1) DEFAULT 0, confirmation_date date DEFAULT '', "
                      + "rdv2 tinyint(1) DEFAULT 0, date2 date DEFAULT '', "
                      + "rdv3 tinyint(1) DEFAULT 0, date3 date DEFAULT '', "
                      + "notification_date date DEFAULT '')",
              rows: [ { id: 4, genderMale: 0, name: "Delta", notification_date: "2014-01-01" } ] },
            { tag: "1.0 without an id column", version: "1.0",
              create: "CREATE TABLE Patients (name TEXT, phone TEXT)",
              rows: [ { name: "Epsilon", phone: "1" }, { name: null, phone: "2" } ],
              expectedIds: [1, 2] }
        ]
    }

    function test_olderStore(data) {
        Fixture.reset(data.version, builder(data.create, data.rows, data.sequence))
        var highestId = data.sequence || 0

        var copy = storeCopy.createObject(testCase)
        copy.store.init()

        compare(Fixture.version(), "1.3")
        compare(Fixture.layoutOf(Fixture.tableInfo()), Fixture.layout)
        var stored = Fixture.rows("SELECT * FROM Patients ORDER BY id")
        compare(stored.length, data.rows.length)
        for (var i = 0; i < data.rows.length; ++i) {
            var given = data.rows[i]
            var row = stored[i]
            if (data.expectedIds)
                compare(row.id, data.expectedIds[i])
            else
                compare(row.id, given.id)
            highestId = Math.max(highestId, row.id)
            compare(row.name, given.name === null ? "" : given.name)
            for (var column in defaults) {
                var expected = given.hasOwnProperty(column) ? given[column] : defaults[column]
                compare(row[column], expected, given.name + ", " + column)
            }
        }

        // The migrated store serves the operations as a new one would.
        var newId
        copy.store.insert({ name: "MARTIN new", created: "2014-04-10" }, function (id) { newId = id })
        verify(Number(newId) > highestId, "new id " + newId + " above " + highestId)
        var found
        copy.store.select("martin", function (result) { found = result.startsWith })
        verify(found.length >= 1)
        copy.destroy()
    }

    // An older store whose rows cannot all keep their ids is left exactly as
    // it was: the migration is one transaction.
    function test_failedMigrationKeepsTheOlderStore() {
        Fixture.reset("1.0", builder("CREATE TABLE Patients (id INTEGER, name TEXT)",
                                     [ { id: 5, name: "first" }, { id: 5, name: "second" } ]))
        var copy = storeCopy.createObject(testCase)
        var threw = false
        var calledBack = false
        try {
            copy.store.init(function () { calledBack = true })
        } catch (e) {
            threw = true
        }
        verify(threw)
        verify(!calledBack)
        compare(Fixture.version(), "1.0")
        compare(Fixture.rows("SELECT id, name FROM Patients ORDER BY name"),
                [ { id: 5, name: "first" }, { id: 5, name: "second" } ])
        compare(Fixture.rows("SELECT name FROM sqlite_master WHERE name = 'Patients_migration'"), [])

        // The copy stays closed and is not opened again: its calls are
        // refused, never taken for an empty register or a stored change.
        var calls = 0
        var refusals = 0
        try {
            copy.store.select(null, function () { ++calls })
        } catch (e) {
            refusals += e.refused === true ? 1 : 0
        }
        try {
            copy.store.insert({ name: "x" }, function () { ++calls })
        } catch (e) {
            refusals += e.refused === true ? 1 : 0
        }
        copy.store.init(function () { ++calls })
        compare(refusals, 2)
        compare(calls, 1)
        compare(Fixture.count(), 2)
        copy.destroy()
    }

    // A store of a version this release does not know is left alone.
    function test_unknownVersionIsLeftAlone() {
        Fixture.reset("2.0", builder("CREATE TABLE Patients (id INTEGER PRIMARY KEY, name TEXT, extra TEXT)",
                                     [ { id: 1, name: "Future", extra: "kept" } ]))
        var schema = Fixture.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name")
        var copy = storeCopy.createObject(testCase)
        copy.store.init()
        compare(Fixture.version(), "2.0")
        compare(Fixture.rows("SELECT * FROM Patients"), [ { id: 1, name: "Future", extra: "kept" } ])
        // Not even an index of ours is added.
        compare(Fixture.rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"), schema)
        copy.destroy()
    }
}
