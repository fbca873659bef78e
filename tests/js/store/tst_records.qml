import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

TestCase {
    id: testCase
    name: "StoreRecords"

    property var copy
    property var store

    Component {
        id: storeCopy
        StoreCopy {}
    }

    readonly property string today: "2030-06-15"

    function init() {
        Fixture.reset("", null)
        copy = storeCopy.createObject(testCase)
        store = copy.store
        store.init()
        store.setClock(function () { return new Date(2030, 5, 15, 9, 0) })
    }

    function cleanup() {
        copy.destroy()
    }

    function inserted(record) {
        var id
        store.insert(record, function (newId) { id = newId })
        return id
    }

    function read(id) {
        var row
        store.get(id, function (r) { row = r })
        return row
    }

    function test_securiseData() {
        var given = { checked: true, waiting: 1, created_format: "10/04/2014", name: "Durand",
                      genderMale: false, test: 0, rdv1: true, date1: null, phone: undefined,
                      last: "rdv1", id: 7 }
        var record = store.securiseData(given)
        compare(Object.keys(record),
                ["id", "genderMale", "name", "created", "phone", "test", "test_date", "rdv1", "date1",
                 "confirmation", "confirmation_date", "rdv2", "date2", "rdv3", "date3",
                 "notification_date", "last"])
        compare(record.id, 7)
        compare(record.genderMale, false)
        compare(record.name, "Durand")
        compare(record.rdv1, true)
        compare(record.date1, "")
        compare(record.phone, "")
        compare(record.test, 0)
        compare(record.confirmation, 0)
        compare(record.last, "rdv1")
        compare(store.securiseData({}).genderMale, true)
        compare(store.securiseData({}).id, "")
    }

    function test_insert_data() {
        return [
            { tag: "defaults", record: { name: "Durand Anne" },
              expected: { genderMale: 1, phone: "", created: "", created_format: null, test: 0, test_date: "",
                          rdv1: 0, date1: "", confirmation: 0, confirmation_date: "", rdv2: 0, date2: "",
                          rdv3: 0, date3: "" } },
            { tag: "female, booleans, a reminder of its own",
              record: { name: "Léa", genderMale: false, phone: "0102", created: "2014-04-10", test: true,
                        test_date: "2014-04-10", rdv1: false, date1: "2014-04-11",
                        notification_date: "2001-01-01", id: 999, waiting: 1, last: "test" },
              expected: { genderMale: 0, phone: "0102", created: "2014-04-10", created_format: "10/04/2014",
                          test: 1, test_date: "2014-04-10", rdv1: 0, date1: "2014-04-11" } }
        ]
    }

    function test_insert(data) {
        var waitingBefore
        store.getWaitingNumber(function (row) { waitingBefore = row.count })
        var id = inserted(data.record)
        compare(typeof id, "string")
        var row = read(id)
        verify(row !== undefined)
        compare(String(row.id), id)
        compare(row.name, data.record.name)
        // A new patient waits from the day of its creation.
        compare(row.notification_date, today)
        compare(row.waiting, 1)
        for (var column in data.expected)
            compare(row[column], data.expected[column], column)
        var waitingAfter
        store.getWaitingNumber(function (r) { waitingAfter = r.count })
        compare(waitingAfter, waitingBefore + 1)
    }

    function test_update() {
        var id = inserted({ name: "Durand", created: "2014-04-10", phone: "01" })
        var calls = 0
        store.update({ id: id, name: "Durand Paul", genderMale: false, phone: "02", created: "2014-04-10",
                       test: 1, test_date: "2014-04-10", rdv2: 1, date2: "2014-11-02", last: "rdv2",
                       notification_date: "2000-01-01" }, function () { ++calls })
        compare(calls, 1)
        var row = read(id)
        compare(row.name, "Durand Paul")
        compare(row.genderMale, 0)
        compare(row.phone, "02")
        compare(row.test, 1)
        compare(row.rdv2, 1)
        compare(row.date2, "2014-11-02")
        compare(row.notification_date, "2015-09-15")

        // created is never rewritten, whatever the record carries.
        store.update({ id: id, name: "Durand Paul", created: "1999-01-01", last: "" })
        compare(read(id).created, "2014-04-10")
        store.update({ id: id, name: "Durand Paul", last: "" })
        compare(read(id).created, "2014-04-10")

        // Without a step, the carried reminder date is written back as it is.
        store.update({ id: Number(id), name: "Durand Paul", notification_date: "2031-01-01", last: "" })
        compare(read(id).notification_date, "2031-01-01")
        store.update({ id: id, name: "Durand Paul" })
        compare(read(id).notification_date, "")
        compare(read(id).waiting, 0)

        // The update of a patient that is not there still calls back and writes nothing.
        var before = Fixture.rows("SELECT * FROM Patients")
        store.update({ id: Number(id) + 100, name: "Nobody", last: "test" }, function () { ++calls })
        compare(calls, 2)
        compare(Fixture.rows("SELECT * FROM Patients"), before)
    }

    // A patient never loses its name: a record with an empty one is refused
    // whole, and the stored patient stays as it was.
    function test_emptyNameIsRefused_data() {
        return [ { tag: "empty text", name: "" }, { tag: "missing", name: undefined },
                 { tag: "null", name: null } ]
    }

    function test_emptyNameIsRefused(data) {
        var id = inserted({ name: "Durand", phone: "01", created: "2014-04-10" })
        var before = Fixture.rows("SELECT * FROM Patients")
        var calls = 0
        var threw = 0
        try {
            store.update({ id: id, name: data.name, phone: "02", test: 1, test_date: today, last: "test" },
                         function () { ++calls })
        } catch (e) {
            ++threw
        }
        try {
            store.insert({ name: data.name, phone: "03" }, function () { ++calls })
        } catch (e) {
            ++threw
        }
        compare(threw, 2)
        compare(calls, 0)
        compare(Fixture.rows("SELECT * FROM Patients"), before)
    }

    // A patient that an earlier release stored without a name shows an empty
    // name field on its card, which still saves its answers and edits.
    function test_namelessPatientStillSaves_data() {
        return test_emptyNameIsRefused_data()
    }

    function test_namelessPatientStillSaves(data) {
        Fixture.exec("INSERT INTO Patients (genderMale, name, created, notification_date) "
                     + "VALUES (1, '', '2014-04-10', '2014-05-01')")
        var id = Fixture.rows("SELECT id FROM Patients")[0].id
        var calls = 0
        store.update({ id: id, name: data.name, genderMale: true, phone: "05", created: "2014-04-10",
                       test: false, test_date: today, last: "test", notification_date: "2014-05-01" },
                     function () { ++calls })
        compare(calls, 1)
        var row = read(id)
        compare(row.name, "")
        compare(row.phone, "05")
        compare(row.test, 0)
        compare(row.test_date, today)
        compare(row.notification_date, "2014-09-15")

        store.update({ id: id, name: "Durand", last: "" }, function () { ++calls })
        compare(calls, 2)
        compare(read(id).name, "Durand")
    }

    function test_ids() {
        var first = inserted({ name: "A" })
        var second = inserted({ name: "B" })
        verify(Number(second) > Number(first))

        // A text id and the number are the same patient.
        verify(read(String(first)) !== undefined)
        compare(read(Number(first)).name, "A")

        var calls = 0
        store.get(Number(second) + 1, function () { ++calls })
        store.get("no such id", function () { ++calls })
        compare(calls, 0)

        // Ids are never given again, not even the last one after its deletion.
        store.remove(String(second))
        compare(read(second), undefined)
        var third = inserted({ name: "C" })
        verify(Number(third) > Number(second))
        store.removeList([Number(third)])
        var fourth = inserted({ name: "D" })
        verify(Number(fourth) > Number(third))
        compare(Fixture.rows("SELECT name FROM Patients ORDER BY id").map(function (r) { return r.name }),
                ["A", "D"])
    }

    function test_counts() {
        var counts = []
        function remember(row) { counts.push(row.count) }
        store.getNumber(remember)
        store.getWaitingNumber(remember)
        compare(counts, [0, 0])
        inserted({ name: "A" })
        inserted({ name: "B" })
        store.getNumber(remember)
        compare(counts[2], 2)
    }

    // Every text goes in as a bound value and comes back exactly.
    function test_hostileText_data() {
        var longName = ""
        while (longName.length < 10000)
            longName += "Dupont-Martin O'Neil %_ é; "
        return [
            { tag: "quotes", name: "O'Brien \"Bob\" ''", phone: "'" },
            { tag: "statement", name: "x'); DROP TABLE Patients; --", phone: "; DELETE FROM Patients" },
            { tag: "wildcards", name: "100%_ \\%", phone: "%" },
            { tag: "markup", name: "<b>Dupont</b> &amp; <script>alert(1)</script>", phone: "<i>" },
            { tag: "emoji and accents", name: "Zoé 😀 Ünal ß", phone: "☎ 01" },
            { tag: "control characters", name: "tab\tnew\nline", phone: "\r" },
            { tag: "10,000 characters", name: longName.substr(0, 10000), phone: "0" }
        ]
    }

    function test_hostileText(data) {
        inserted({ name: "Kept" })
        var id = inserted({ name: data.name, phone: data.phone })
        var row = read(id)
        compare(row.name, data.name)
        compare(row.phone, data.phone)
        store.update({ id: id, name: data.name + "!", phone: data.phone + "!", last: "" })
        row = read(id)
        compare(row.name, data.name + "!")
        compare(row.phone, data.phone + "!")

        var found
        store.select(data.name, function (result) { found = result.startsWith })
        verify(found.some(function (r) { return r.name === data.name + "!" }))
        compare(Fixture.rows("SELECT name FROM Patients ORDER BY id").map(function (r) { return r.name }),
                ["Kept", data.name + "!"])
    }
}
