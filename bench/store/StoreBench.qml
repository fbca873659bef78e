import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// Fills the register with n patients and prints the time of each store
// operation the views run while the doctor searches, lists and deletes.
QtObject {
    id: root

    // Surnames are built from syllables by a fixed pseudo-random sequence, so
    // every run fills the same register.
    readonly property var syllables: [
        "ma", "ri", "lo", "ber", "tin", "du", "pon", "ro", "chi", "gal", "le", "fe", "vre", "mo",
        "reau", "da", "vid", "si", "mon", "lau", "rent", "pe", "tit", "thi", "bau", "gi", "rard",
        "bon", "net", "fa", "ure", "che", "val", "lier", "gar", "nier", "bro", "sard", "que", "mer"]
    readonly property var firstNames: [
        "Paul", "Marie", "Jean", "Léa", "Louis", "Emma", "Hugo", "Chloé", "Lucas", "Manon", "Jules",
        "Camille", "Arthur", "Inès", "Adam", "Sarah", "Nathan", "Zoé", "Théo", "Alice", "Raphaël",
        "Anna", "Gabriel", "Lina", "Éric", "Julie", "Marc", "Sophie", "Pierre", "Claire"]
    property int seed: 12345

    function random(n) {
        seed = (seed * 1103515245 + 12345) % 2147483648
        return Math.floor(seed / 65536) % n
    }

    function patientName() {
        var surname = ""
        var parts = 2 + random(2)
        for (var i = 0; i < parts; ++i)
            surname += syllables[random(syllables.length)]
        return surname.toUpperCase() + " " + firstNames[random(firstNames.length)]
    }

    function pad(n) {
        return n < 10 ? "0" + n : String(n)
    }

    function fill(n) {
        var db = LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000)
        db.transaction(function (tx) {
            tx.executeSql("DELETE FROM Patients")
            for (var i = 0; i < n; ++i) {
                var name = patientName()
                var month = 1 + i % 12
                var notification = (2010 + i % 40) + "-" + pad(1 + (i * 5) % 12) + "-" + pad(1 + i % 28)
                tx.executeSql("INSERT INTO Patients (genderMale, name, phone, created, test, test_date, "
                              + "notification_date) VALUES (?, ?, ?, ?, ?, ?, ?)",
                              [i % 2, name, "06 " + (10000000 + i), "2014-" + pad(month) + "-10",
                               i % 3 ? 1 : 0, "2014-" + pad(month) + "-11", notification])
            }
        })
    }

    // Mean time of one call, in milliseconds, over runs of at least 200 ms.
    function time(operation) {
        operation()
        var runs = 0
        var start = bench.milliseconds()
        var elapsed = 0
        while (elapsed < 200 || runs < 5) {
            operation()
            ++runs
            elapsed = bench.milliseconds() - start
        }
        return elapsed / runs
    }

    function figure(ms) {
        return ms < 10 ? ms.toFixed(3) : ms.toFixed(1)
    }

    function report(n, what, ms, rows) {
        bench.print(n + " patients  " + what + ": " + figure(ms) + " ms" + (rows !== undefined ? "  (" + rows + " rows)" : ""))
    }

    // The floor of a read: the same rows, values and order as the store's
    // query, read through QSqlQuery in C++.
    function floorStatement(values, condition) {
        var list = []
        for (var i = 0; i < values.length; ++i)
            list.push(values[i].sql)
        return "SELECT " + list.join(", ") + " FROM Patients" + condition + " ORDER BY name"
    }

    function reportWithFloor(n, what, ms, rows, statements, parameters) {
        var floor = time(function () { bench.readFloor(statements, parameters) })
        bench.print(n + " patients  " + what + ": " + figure(ms) + " ms  (" + rows + " rows), floor "
                    + figure(floor) + " ms, ratio " + (ms / floor).toFixed(2) + "x")
    }

    function measure(n) {
        var db = LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000)
        var start = bench.milliseconds()
        fill(n)
        bench.print(n + " patients  fill: " + figure(bench.milliseconds() - start) + " ms")

        var perRow = []
        var filters = ["m", "ma", "mar", "gal"]
        for (var f = 0; f < filters.length; ++f) {
            var found = 0
            var ms = time(function () {
                Bdd.select(filters[f], function (r) { found = r.startsWith.length + r.contains.length })
            })
            reportWithFloor(n, "select(\"" + filters[f] + "\")", ms, found,
                            [floorStatement(Bdd.searchValues, Bdd.startsWithCondition),
                             floorStatement(Bdd.searchValues, Bdd.containsCondition)],
                            [[Bdd.today(), filters[f] + "%"],
                             [Bdd.today(), "%" + filters[f] + "%", filters[f] + "%"]])
            perRow.push([ms, found])
        }
        // The database's own share: the same searches, counted instead of read.
        for (f = 0; f < filters.length; ++f) {
            var sqlOnly = time(function () {
                db.readTransaction(function (tx) {
                    tx.executeSql("SELECT COUNT(*) AS n FROM Patients WHERE name LIKE ?", [filters[f] + "%"])
                    tx.executeSql("SELECT COUNT(*) AS n FROM Patients WHERE name LIKE ? AND name NOT LIKE ?",
                                  ["%" + filters[f] + "%", filters[f] + "%"])
                })
            })
            report(n, "the same two queries counted, \"" + filters[f] + "\"", sqlOnly)
        }
        var slope = (perRow[0][0] - perRow[perRow.length - 1][0]) / (perRow[0][1] - perRow[perRow.length - 1][1])
        bench.print(n + " patients  cost per row delivered: " + (slope * 1000).toFixed(1) + " µs")

        // The local storage's share: the rows of the widest search read with
        // one column and with every column a row for display carries. The
        // difference is what the storage spends per value it hands over.
        function readRows(columnsSql, params) {
            var read = 0
            db.readTransaction(function (tx) {
                var rows = tx.executeSql("SELECT " + columnsSql + " FROM Patients WHERE name LIKE ? "
                                         + "ORDER BY name", params).rows
                for (var i = 0; i < rows.length; ++i)
                    rows.item(i)
                read = rows.length
            })
            return read
        }
        var wide = filters[0] + "%"
        var rowsRead = 0
        var idOnly = time(function () { rowsRead = readRows("id", [wide]) })
        report(n, "rows of \"" + filters[0] + "\" read with the id alone", idOnly, rowsRead)
        var display = "*, strftime('%d/%m/%Y', created) AS created_format, "
                + "(notification_date <> '' AND notification_date <= ?) AS waiting"
        var full = time(function () { rowsRead = readRows(display, [Bdd.formatDate(new Date()), wide]) })
        report(n, "rows of \"" + filters[0] + "\" read with all 18 columns", full, rowsRead)
        bench.print(n + " patients  cost per value handed over: "
                    + ((full - idOnly) / Math.max(1, rowsRead * 17) * 1000).toFixed(2) + " µs")

        var waiting = 0
        var waitingMs = time(function () {
            Bdd.selectWaiting(function (rows) { waiting = rows.length })
        })
        reportWithFloor(n, "selectWaiting", waitingMs, waiting,
                        [floorStatement(Bdd.listValues, Bdd.waitingRowsCondition)], [[Bdd.today()]])
        var all = 0
        var allMs = time(function () {
            Bdd.select(null, function (rows) { all = rows.length })
        })
        reportWithFloor(n, "select without filter", allMs, all,
                        [floorStatement(Bdd.searchValues, "")], [[Bdd.today()]])
        var count = 0
        report(n, "getWaitingNumber", time(function () {
            Bdd.getWaitingNumber(function (row) { count = row.count })
        }), count)

        var ids = []
        db.readTransaction(function (tx) {
            var rs = tx.executeSql("SELECT id FROM Patients ORDER BY name LIMIT 5000")
            for (var i = 0; i < rs.rows.length; ++i)
                ids.push(rs.rows.item(i).id)
        })
        start = bench.milliseconds()
        Bdd.removeList(ids)
        report(n, "removeList of " + ids.length + " ids", bench.milliseconds() - start)
    }

    function run(sizes) {
        Bdd.init()
        for (var i = 0; i < sizes.length; ++i)
            measure(sizes[i])
    }
}
