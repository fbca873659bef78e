import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// Makes random insertions, updates and deletions through the patient store
// and tells `journal` about each: a "begin" line with what the store should
// hold once the call is done, before the call, and a "done" line after it has
// returned. The process is meant to be killed at any moment.
QtObject {
    id: worker

    // The day every operation takes as today, so that the reminder dates are
    // known in advance.
    readonly property var day: new Date(2026, 4, 10, 9, 30, 0)

    readonly property var pieces: [
        "MARTIN", "Dupont", "LEFÈVRE", "Léa", "Zoë", "O'Brien", "d\"Alès", "100%", "a_b", "Ærø",
        "ß", "日本", "🙂", "'; DROP TABLE Patients; --", "NULL", "Jean-Édouard", "  ", "\\"]

    property var random

    // mulberry32: small, seedable, good enough to pick operations.
    function generator(seed) {
        var a = seed >>> 0
        return function () {
            a = (a + 0x6D2B79F5) >>> 0
            var t = a
            t = Math.imul(t ^ (t >>> 15), t | 1)
            t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
            return ((t ^ (t >>> 14)) >>> 0) / 4294967296
        }
    }

    function below(n) {
        return Math.floor(random() * n)
    }

    function pick(list) {
        return list[below(list.length)]
    }

    function pad(n) {
        return n < 10 ? "0" + n : String(n)
    }

    function randomDate() {
        if (random() < 0.5)
            return ""
        return (2010 + below(21)) + "-" + pad(1 + below(12)) + "-" + pad(1 + below(28))
    }

    function randomName() {
        var parts = []
        var n = 1 + below(4)
        for (var i = 0; i < n; ++i)
            parts.push(pick(pieces))
        return parts.join(random() < 0.5 ? " " : "-")
    }

    // Now and then a telephone text of tens of kilobytes, so that one
    // transaction spans many pages of the file.
    function randomPhone() {
        var r = random()
        if (r < 0.1)
            return ""
        if (r < 0.13) {
            var block = "0612345678 "
            var big = ""
            var n = 2000 + below(3000)
            for (var i = 0; i < n; ++i)
                big += block
            return big
        }
        return "0" + (100000000 + below(900000000))
    }

    function randomFlag() {
        return pick([true, false, 1, 0, undefined, null])
    }

    function flagValue(value, missing) {
        if (value === undefined || value === null)
            return missing
        return (value === true || value === 1) ? 1 : 0
    }

    readonly property var steps: [
        ["test", "test_date"], ["rdv1", "date1"], ["confirmation", "confirmation_date"],
        ["rdv2", "date2"], ["rdv3", "date3"]]

    // A record as a card would hand it over, with a few fields the store
    // must drop, and the row it should leave.
    function randomRecord() {
        var record = {
            genderMale: randomFlag(),
            name: randomName(),
            phone: randomPhone(),
            created: randomDate(),
            notification_date: randomDate(),
            created_format: "01/01/2000",
            checked: true,
            waiting: 1
        }
        var row = {
            genderMale: flagValue(record.genderMale, 1),
            name: record.name,
            phone: record.phone
        }
        for (var i = 0; i < steps.length; ++i) {
            record[steps[i][0]] = randomFlag()
            record[steps[i][1]] = randomDate()
            row[steps[i][0]] = flagValue(record[steps[i][0]], 0)
            row[steps[i][1]] = record[steps[i][1]]
        }
        return { record: record, row: row }
    }

    function write(entry) {
        journal.write(JSON.stringify(entry))
    }

    function storedIds() {
        var ids = []
        Bdd.select(null, function (rows) {
            for (var i = 0; i < rows.length; ++i)
                ids.push(Number(rows[i].id))
        })
        return ids
    }

    function insert(seq, ids) {
        var made = randomRecord()
        made.row.created = made.record.created
        made.row.notification_date = Bdd.formatDate(day)
        write({ seq: seq, phase: "begin", op: "insert", row: made.row })
        var newId
        Bdd.insert(made.record, function (insertId) { newId = insertId })
        write({ seq: seq, phase: "done", op: "insert", id: Number(newId) })
        ids.push(Number(newId))
    }

    function update(seq, ids) {
        var id = pick(ids)
        var made = randomRecord()
        // Text or number: the card hands over either.
        made.record.id = random() < 0.5 ? id : String(id)
        made.record.last = pick(["", "test", "rdv1", "confirmation", "rdv2", "rdv3"])
        made.row.notification_date = Bdd.notificationDateFor(Bdd.securiseData(made.record), day)
        write({ seq: seq, phase: "begin", op: "update", id: id, row: made.row })
        var called = false
        Bdd.update(made.record, function () { called = true })
        write({ seq: seq, phase: "done", op: "update", id: id, called: called })
    }

    function removeOne(seq, ids) {
        var index = below(ids.length)
        var id = ids[index]
        write({ seq: seq, phase: "begin", op: "remove", ids: [id] })
        Bdd.remove(random() < 0.5 ? id : String(id))
        write({ seq: seq, phase: "done", op: "remove", ids: [id] })
        ids.splice(index, 1)
    }

    function removeSeveral(seq, ids) {
        var chosen = []
        var n = Math.min(ids.length, 2 + below(3))
        for (var i = 0; i < n; ++i)
            chosen.push(ids.splice(below(ids.length), 1)[0])
        write({ seq: seq, phase: "begin", op: "remove", ids: chosen })
        Bdd.removeList(chosen)
        write({ seq: seq, phase: "done", op: "remove", ids: chosen })
    }

    // Runs `count` operations; returns true once all have returned.
    function run(seed, count) {
        random = generator(seed)
        Bdd.setClock(function () { return new Date(day.getTime()) })
        Bdd.init()
        var ids = storedIds()
        write({ phase: "open", ids: ids.length })
        for (var seq = 0; seq < count; ++seq) {
            var r = random()
            if (ids.length === 0 || r < 0.5)
                insert(seq, ids)
            else if (r < 0.8)
                update(seq, ids)
            else if (r < 0.92)
                removeOne(seq, ids)
            else
                removeSeveral(seq, ids)
        }
        return true
    }
}
