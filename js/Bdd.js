// The patient register: one table, Patients, in the local-storage database
// "Orlimo". Every importing document gets its own copy of this script (its own
// db and initialized); all copies open the same database. Every operation is
// synchronous: its callback, if any, has run when the call returns.
//
// LocalStorage binds a JavaScript empty string as SQL NULL, so every empty
// text goes through COALESCE(?, '') and every reader treats NULL and '' alike.
// The name alone does not: an empty name stays NULL and the table refuses it,
// so no patient is ever stored without a name or loses the one it has. A
// patient that an earlier release left without one keeps the empty name, so
// that its answers can still be saved.

var db
var initialized = false

var schemaVersion = "1.3"

// The layout of Patients, in column order.
var columns = [
    { name: "id", type: "INTEGER", constraint: "INTEGER PRIMARY KEY AUTOINCREMENT" },
    { name: "genderMale", type: "tinyint(1)", constraint: "tinyint(1) NOT NULL DEFAULT '0'" },
    { name: "name", type: "TEXT", constraint: "TEXT COLLATE NOCASE NOT NULL" },
    { name: "phone", type: "TEXT", constraint: "TEXT DEFAULT ''" },
    { name: "created", type: "date", constraint: "date" },
    { name: "test", type: "tinyint(1)", constraint: "tinyint(1) DEFAULT 0" },
    { name: "test_date", type: "date", constraint: "date DEFAULT ''" },
    { name: "rdv1", type: "tinyint(1)", constraint: "tinyint(1) DEFAULT 0" },
    { name: "date1", type: "date", constraint: "date DEFAULT ''" },
    { name: "confirmation", type: "tinyint(1)", constraint: "tinyint(1) DEFAULT 0" },
    { name: "confirmation_date", type: "date", constraint: "date DEFAULT ''" },
    { name: "rdv2", type: "tinyint(1)", constraint: "tinyint(1) DEFAULT 0" },
    { name: "date2", type: "date", constraint: "date DEFAULT ''" },
    { name: "rdv3", type: "tinyint(1)", constraint: "tinyint(1) DEFAULT 0" },
    { name: "date3", type: "date", constraint: "date DEFAULT ''" },
    { name: "notification_date", type: "date", constraint: "date DEFAULT ''" }
]

// Year of the "no reminder" date: far enough never to come.
var NoReminderYear = 2050

// Largest number of bound parameters one statement may carry.
var maxBoundParameters = 999

// Columns delivered with every row read for display. The waiting test takes
// today's local date as its one parameter: stored dates are local dates.
var createdFormatColumn = "strftime('%d/%m/%Y', created) AS created_format"
var waitingCondition = "(notification_date <> '' AND notification_date <= ?)"
var displayColumns = "*, " + createdFormatColumn + ", " + waitingCondition + " AS waiting"

// The values of a row in the lists, in record order: every column with an
// empty text, or 0 for a flag, in place of a NULL (the result models have
// fixed role types and keep no role for a null value), then the first
// appointment as day/month/year. The search and the list of all patients add
// `waiting`, which stays NULL while notification_date is.
var listValues = (function () {
    var list = []
    for (var i = 0; i < columns.length; ++i) {
        var empty = columns[i].type === "tinyint(1)" ? "0" : "''"
        list.push({ name: columns[i].name, sql: "COALESCE(" + columns[i].name + ", " + empty + ")" })
    }
    list.push({ name: "created_format", sql: "COALESCE(strftime('%d/%m/%Y', created), '')" })
    return list
})()
var searchValues = listValues.concat([{ name: "waiting", sql: waitingCondition }])

// The rows of Patients that meet `condition`, in name order, handed over as
// one JSON text: an array holding the array of `values` of each row. The
// local storage builds a script object for every row it delivers, through a
// copy of the row's whole record, which costs more than the query itself;
// one text, parsed once, costs less than half of that. The ORDER BY of the
// inner query holds: SQLite keeps it under an aggregate such as
// json_group_array. (The JSON functions are built into SQLite from 3.38 on.)
function recordsStatement(values, condition) {
    var list = []
    for (var i = 0; i < values.length; ++i)
        list.push(values[i].sql)
    return "SELECT json_group_array(json_array(" + list.join(", ") + ")) AS records "
            + "FROM (SELECT * FROM Patients" + condition + " ORDER BY name)"
}

// A function that turns one array of `values` into its record. Written out as
// one object literal, built once from the names: setting the keys one by one
// costs three times as much per row.
function recordMaker(values) {
    var fields = []
    for (var i = 0; i < values.length; ++i)
        fields.push(values[i].name + ": v[" + i + "]")
    return new Function("v", "return { " + fields.join(", ") + " }")
}

var searchRecord = recordMaker(searchValues)
var listRecord = recordMaker(listValues)

function readRecords(tx, values, makeRecord, condition, params) {
    var rs = tx.executeSql(recordsStatement(values, condition), params)
    var arrays = JSON.parse(rs.rows.item(0).records)
    var length = arrays.length
    var list = new Array(length)
    for (var i = 0; i < length; ++i)
        list[i] = makeRecord(arrays[i])
    return list
}

// `waiting` is the one value of a row for the lists that may be NULL (a
// patient whose reminder date an earlier release left NULL). A result model
// keeps no role for a null and warns for every such row, so the rows going
// into one take 0 instead, as any reader takes null and 0 alike.
function forModel(rows) {
    for (var i = 0; i < rows.length; ++i) {
        if (rows[i].waiting === null)
            rows[i].waiting = 0
    }
    return rows
}

var startsWithCondition = " WHERE name LIKE ?"
var containsCondition = " WHERE name LIKE ? AND name NOT LIKE ?"
var waitingRowsCondition = " WHERE " + waitingCondition

function createTableStatement(tableName, ifNotExists) {
    var defs = []
    for (var i = 0; i < columns.length; ++i)
        defs.push(columns[i].name + " " + columns[i].constraint)
    return "CREATE TABLE " + (ifNotExists ? "IF NOT EXISTS " : "") + tableName
            + " (" + defs.join(", ") + ")"
}

function tableExists(tx, tableName) {
    var rs = tx.executeSql("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                           [tableName])
    return rs.rows.length > 0
}

function existingColumns(tx) {
    return rowsOf(tx.executeSql("PRAGMA table_info(Patients)"))
}

// The column definitions of a CREATE TABLE statement, spacing aside.
function columnDefinitions(sql) {
    var text = String(sql)
    return text.substring(text.indexOf("(")).replace(/\s*([(),])\s*/g, "$1").replace(/\s+/g, " ")
}

// Names and types alone are not enough: a table that lacks a default, the
// name's NOCASE or a NOT NULL of the current layout is rebuilt as well.
function hasCurrentLayout(tx) {
    var rs = tx.executeSql("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Patients'")
    return rs.rows.length === 1
            && columnDefinitions(rs.rows.item(0).sql)
               === columnDefinitions(createTableStatement("Patients", false))
}

function sequenceOf(tx, tableName) {
    if (!tableExists(tx, "sqlite_sequence"))
        return 0
    var rs = tx.executeSql("SELECT seq FROM sqlite_sequence WHERE name = ?", [tableName])
    return rs.rows.length > 0 ? Number(rs.rows.item(0).seq) : 0
}

// Brings a Patients table of an earlier release to the current layout inside
// the caller's transaction: a new table in the current layout takes every row,
// with its id, and the columns the old table lacked take their defaults. Only
// the names of our own column list ever reach the statements.
function bringTableToLayout(tx) {
    if (!tableExists(tx, "Patients")) {
        tx.executeSql(createTableStatement("Patients", false))
        return
    }
    if (hasCurrentLayout(tx))
        return
    var existing = existingColumns(tx)

    var present = {}
    for (var i = 0; i < existing.length; ++i)
        present[String(existing[i].name).toLowerCase()] = true

    var targets = []
    var sources = []
    for (var j = 0; j < columns.length; ++j) {
        var column = columns[j].name
        if (column === "id") {
            // A table without an id column still numbers its rows.
            targets.push("id")
            sources.push(present.id ? "id" : "rowid")
        } else if (present[column.toLowerCase()]) {
            targets.push(column)
            if (column === "name")
                sources.push("COALESCE(name, '')")
            else if (column === "genderMale")
                sources.push("COALESCE(genderMale, 0)")
            else
                sources.push(column)
        }
    }

    // Ids are never given twice, not even the ids of patients deleted before.
    var sequence = sequenceOf(tx, "Patients")

    tx.executeSql("DROP TABLE IF EXISTS Patients_migration")
    tx.executeSql(createTableStatement("Patients_migration", false))
    tx.executeSql("INSERT INTO Patients_migration (" + targets.join(", ") + ") SELECT "
                  + sources.join(", ") + " FROM Patients ORDER BY " + sources[0])
    tx.executeSql("DROP TABLE Patients")
    tx.executeSql("ALTER TABLE Patients_migration RENAME TO Patients")

    var copied = sequenceOf(tx, "Patients")
    if (sequence > copied) {
        tx.executeSql("DELETE FROM sqlite_sequence WHERE name = 'Patients'")
        tx.executeSql("INSERT INTO sqlite_sequence (name, seq) VALUES ('Patients', ?)", [sequence])
    }
}

// Runs work(tx) in one transaction that is stored whole or not at all, and
// throws when it was not stored. The local storage commits on its own after
// the callback and, when that commit fails (a full disk, a register that may
// not be written), rolls back without a word; and it commits what a callback
// did before it threw. So the transaction is begun and committed here, by
// statements whose failure throws; the local storage's own commit then finds
// no transaction open and does nothing. The error thrown carries the
// database's reason and is marked `refused`: nothing of it was stored.
function atomically(database, work) {
    database.transaction(function (tx) {
        // The transaction the local storage has begun is replaced by one of
        // our own, so that the commit below is surely the one that counts.
        try {
            tx.executeSql("ROLLBACK")
        } catch (noneOpen) {
        }
        try {
            tx.executeSql("BEGIN")
            work(tx)
            tx.executeSql("COMMIT")
        } catch (error) {
            // SQLite may have rolled back already (a failed COMMIT often has).
            try {
                tx.executeSql("ROLLBACK")
            } catch (alreadyRolledBack) {
            }
            error.refused = true
            throw error
        }
    })
}

// How long the opening waits for a register that another program holds, in
// milliseconds: as long as the start-up check waits before it.
var openingWait = 15000

function setOpeningWait(milliseconds) {
    openingWait = milliseconds
}

// The connection's wait for a lock, set to `milliseconds`; returns the wait
// it had. The local storage keeps one connection for every copy.
function setBusyTimeout(database, milliseconds) {
    var previous
    database.transaction(function (tx) {
        previous = tx.executeSql("PRAGMA busy_timeout").rows.item(0).timeout
        tx.executeSql("PRAGMA busy_timeout = " + Math.max(0, Math.floor(milliseconds)))
    })
    return previous
}

// Runs work() while the connection waits at most `milliseconds` for a lock,
// and puts the wait back as it was. Where work() failed, its own error is the
// one that tells.
function withBusyTimeout(database, milliseconds, work) {
    var previous = setBusyTimeout(database, milliseconds)
    var done = false
    try {
        var result = work()
        done = true
        return result
    } finally {
        try {
            setBusyTimeout(database, previous)
        } catch (notRestored) {
            if (done)
                throw notRestored
        }
    }
}

function prepare(opened) {
    withBusyTimeout(opened, openingWait, function () { bringToLayout(opened) })
}

function bringToLayout(opened) {
    var version = opened.version
    if (version === "" || version === "1.0" || version === "1.1" || version === "1.2") {
        // The layout first, the version after: a store whose version change
        // did not get recorded is found in the current layout next time.
        atomically(opened, bringTableToLayout)
        opened.changeVersion(version, schemaVersion)
        version = schemaVersion
    }

    atomically(opened, function (tx) {
        tx.executeSql(createTableStatement("Patients", true))
        // Serves the name search (LIKE 'x%' under the column's NOCASE) and the
        // name order. A store of a version we do not know stays as it is.
        if (version !== schemaVersion)
            return
        var existing = existingColumns(tx)
        for (var i = 0; i < existing.length; ++i) {
            if (existing[i].name === "name") {
                tx.executeSql("CREATE INDEX IF NOT EXISTS Patients_name ON Patients (name)")
                break
            }
        }
    })
}

function init(callback) {
    if (!initialized) {
        initialized = true
        var opened = LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000)
        // The copy counts as open only once the store has its layout.
        prepare(opened)
        db = opened
    }
    if (callback)
        callback()
}

// What a call throws on a copy that is not open (its opening failed, or has
// not run): a refusal, as nothing was done.
function notOpen() {
    var error = new Error("register not open")
    error.refused = true
    return error
}

function isEmpty(value) {
    return value === undefined || value === null || value === ""
}

// 1 for true or a non-zero number, 0 for everything else.
function toFlag(value) {
    if (value === true)
        return 1
    if (value === false || value === null || value === undefined || value === "")
        return 0
    var n = Number(value)
    return (isNaN(n) || n === 0) ? 0 : 1
}

function toText(value) {
    return isEmpty(value) ? "" : String(value)
}

function rowsOf(rs) {
    var rows = rs.rows
    var length = rows.length
    var list = new Array(length)
    for (var i = 0; i < length; ++i)
        list[i] = rows.item(i)
    return list
}

// Where this copy takes the current date and time from; tests give it a
// fixed day through setClock.
var clock = function () { return new Date() }

// clock: a function returning the current Date, or null for the real one.
function setClock(source) {
    clock = source ? source : function () { return new Date() }
}

function now() {
    return clock()
}

function today() {
    return formatDate(now())
}

// How long a read waits for a register that another program holds, in
// milliseconds: the doctor waits that long at most for the search of a
// keystroke or the rows of a tab. A read that the view tries again by itself
// hardly waits, for it comes back a few seconds later (retryInterval).
// Writes keep the connection's own wait: a change is stored late rather than
// refused at once.
var readWait = 1000
var retryReadWait = 100
var retryInterval = 3000
var currentReadWait = readWait

// Runs work(tx) in a read transaction that waits at most currentReadWait for
// the register. The wait belongs to the one connection that every copy of the
// store shares, so it is put back as it was, whatever the read does. A read
// transaction takes SELECT statements only; the wait is set in a transaction
// of the other kind, which takes no lock on the register.
function briefly(work) {
    withBusyTimeout(db, currentReadWait, function () { db.readTransaction(work) })
}

// Runs read() as a read that the view tries again by itself.
function again(read) {
    var saved = currentReadWait
    currentReadWait = retryReadWait
    try {
        return read()
    } finally {
        currentReadWait = saved
    }
}

function select(filter, callback) {
    if (!db)
        throw notOpen()
    var day = today()
    var result
    briefly(function (tx) {
        if (isEmpty(filter)) {
            result = readRecords(tx, searchValues, searchRecord, "", [day])
        } else {
            var text = String(filter)
            var startsWith = readRecords(tx, searchValues, searchRecord, startsWithCondition,
                                         [day, text + "%"])
            var contains = readRecords(tx, searchValues, searchRecord, containsCondition,
                                       [day, "%" + text + "%", text + "%"])
            result = { startsWith: startsWith, contains: contains }
        }
    })
    if (callback)
        callback(result)
}

function get(id, callback) {
    if (!db)
        throw notOpen()
    var day = today()
    var row
    briefly(function (tx) {
        var rs = tx.executeSql("SELECT " + displayColumns + " FROM Patients WHERE id = ?",
                               [day, id])
        if (rs.rows.length > 0)
            row = rs.rows.item(0)
    })
    if (row !== undefined && callback)
        callback(row)
}

var recordDefaults = [
    ["id", ""],
    ["genderMale", true],
    ["name", ""],
    ["created", ""],
    ["phone", ""],
    ["test", 0],
    ["test_date", ""],
    ["rdv1", 0],
    ["date1", ""],
    ["confirmation", 0],
    ["confirmation_date", ""],
    ["rdv2", 0],
    ["date2", ""],
    ["rdv3", 0],
    ["date3", ""],
    ["notification_date", ""],
    ["last", ""]
]

function securiseData(data) {
    var record = {}
    for (var i = 0; i < recordDefaults.length; ++i) {
        var key = recordDefaults[i][0]
        var value = (data !== undefined && data !== null) ? data[key] : undefined
        record[key] = (value === undefined || value === null) ? recordDefaults[i][1] : value
    }
    return record
}

function insert(data, callback) {
    console.log("Insert called")
    if (!db)
        throw notOpen()
    var insertId
    atomically(db, function (tx) {
        var record = securiseData(data)
        record.notification_date = today()
        var rs = tx.executeSql(
                "INSERT INTO Patients (genderMale, name, phone, created, test, test_date, rdv1, "
                + "date1, confirmation, confirmation_date, rdv2, date2, rdv3, date3, "
                + "notification_date) VALUES (?, ?, COALESCE(?, ''), "
                + "COALESCE(?, ''), ?, COALESCE(?, ''), ?, COALESCE(?, ''), ?, COALESCE(?, ''), "
                + "?, COALESCE(?, ''), ?, COALESCE(?, ''), COALESCE(?, ''))",
                [toFlag(record.genderMale), toText(record.name), toText(record.phone),
                 toText(record.created),
                 toFlag(record.test), toText(record.test_date),
                 toFlag(record.rdv1), toText(record.date1),
                 toFlag(record.confirmation), toText(record.confirmation_date),
                 toFlag(record.rdv2), toText(record.date2),
                 toFlag(record.rdv3), toText(record.date3),
                 toText(record.notification_date)])
        insertId = String(rs.insertId)
    })
    if (callback)
        callback(insertId)
}

function update(data, callback) {
    console.log("Update called")
    if (!db)
        throw notOpen()
    atomically(db, function (tx) {
        var record = securiseData(data)
        record.notification_date = notificationDateFor(record, now())
        tx.executeSql(
                "UPDATE Patients SET genderMale = ?, "
                + "name = COALESCE(?, CASE WHEN name = '' THEN '' END), phone = COALESCE(?, ''), "
                + "test = ?, test_date = COALESCE(?, ''), rdv1 = ?, date1 = COALESCE(?, ''), "
                + "confirmation = ?, confirmation_date = COALESCE(?, ''), "
                + "rdv2 = ?, date2 = COALESCE(?, ''), rdv3 = ?, date3 = COALESCE(?, ''), "
                + "notification_date = COALESCE(?, '') WHERE id = ?",
                [toFlag(record.genderMale), toText(record.name), toText(record.phone),
                 toFlag(record.test), toText(record.test_date),
                 toFlag(record.rdv1), toText(record.date1),
                 toFlag(record.confirmation), toText(record.confirmation_date),
                 toFlag(record.rdv2), toText(record.date2),
                 toFlag(record.rdv3), toText(record.date3),
                 toText(record.notification_date), record.id])
    })
    if (callback)
        callback()
}

function remove(id) {
    if (!db)
        throw notOpen()
    atomically(db, function (tx) {
        tx.executeSql("DELETE FROM Patients WHERE id = ?", [id])
    })
}

// One transaction for the whole list, so it is deleted whole or not at all;
// each statement stays within the bound-parameter limit.
function removeList(ids) {
    if (!db)
        throw notOpen()
    if (!ids || ids.length === 0)
        return
    var list = []
    for (var i = 0; i < ids.length; ++i)
        list.push(ids[i])
    atomically(db, function (tx) {
        for (var start = 0; start < list.length; start += maxBoundParameters) {
            var chunk = list.slice(start, start + maxBoundParameters)
            var marks = new Array(chunk.length).join("?, ") + "?"
            tx.executeSql("DELETE FROM Patients WHERE id IN (" + marks + ")", chunk)
        }
    })
}

function countRow(sql, params, callback) {
    if (!db)
        throw notOpen()
    var rs
    briefly(function (tx) {
        rs = tx.executeSql(sql, params)
    })
    if (rs.rows.length === 1 && callback)
        callback(rs.rows.item(0))
}

function getWaitingNumber(callback) {
    countRow("SELECT COUNT(*) AS count FROM Patients WHERE " + waitingCondition, [today()],
             callback)
}

function getNumber(callback) {
    countRow("SELECT COUNT(*) AS count FROM Patients", [], callback)
}

// The two counts of the main view, which feed the tray badge and the reminder
// balloon, read into `target.number` and `target.total`. Counts that cannot
// be read keep their last values, never 0 for a count nobody read;
// `target.countsFailure` says why until they are read. Returns that text.
var countsReadFailure = "Le nombre de patients en attente n'a pas pu être lu"

function readCounts(target) {
    var failure = tryRead(function () {
        var waiting
        var total
        getWaitingNumber(function (row) { waiting = row.count })
        getNumber(function (row) { total = row.count })
        target.number = waiting
        target.total = total
    }, countsReadFailure)
    target.countsFailure = failure
    return failure
}

// Counts that could not be read, tried again by itself while the note says
// so; `target` tells of counts read at last by its countsRenewed().
function retryCounts(target) {
    if (again(function () { return readCounts(target) }) === "")
        target.countsRenewed()
}

function selectWaiting(callback) {
    if (!db)
        throw notOpen()
    var day = today()
    var result
    briefly(function (tx) {
        result = readRecords(tx, listValues, listRecord, waitingRowsCondition, [day])
    })
    if (callback)
        callback(result)
}

function twoDigits(n) {
    return n < 10 ? "0" + n : String(n)
}

function formatDate(date) {
    return date.getFullYear() + "-" + twoDigits(date.getMonth() + 1) + "-" + twoDigits(date.getDate())
}

// The calendar day year-month(1-12)-day, with the time of day of `current`.
function dayOf(year, month, day, current) {
    var date = new Date(current.getTime())
    date.setFullYear(year, month - 1, day)
    return date
}

// The first-appointment date of a stored text, or `current` when the text does not
// name one (not three parts, or a part that is not a number).
function firstRdvDate(dateStr, current) {
    if (isEmpty(dateStr))
        return new Date(current.getTime())
    var parts = String(dateStr).split("-")
    if (parts.length !== 3)
        return new Date(current.getTime())
    var year = parseInt(parts[0], 10)
    var month = parseInt(parts[1], 10)
    var day = parseInt(parts[2], 10)
    if (isNaN(year) || isNaN(month) || isNaN(day))
        return new Date(current.getTime())
    return dayOf(year, month, day, current)
}

function getFirstRDVDateFromString(dateStr) {
    return firstRdvDate(dateStr, now())
}

// The reminder rule: the notification_date that an update writes for a record
// (already through securiseData) when the doctor answers on the day `current`.
// A pure function of its two arguments; update() gives it the current date.
function notificationDateFor(record, current) {
    var first = firstRdvDate(record.created, current)

    function setRDV1Notif() {
        var month = first.getMonth() + 1
        if (month >= 3 && month <= 8)
            return dayOf(first.getFullYear(), 9, 15, current)
        if (month >= 9)
            return dayOf(first.getFullYear(), 12, 15, current)
        return current
    }
    function setRDV2Notif() {
        return dayOf(first.getFullYear(), 12, 16, current)
    }
    function setRDV3Notif() {
        return dayOf(first.getFullYear() + 1, 9, 15, current)
    }
    function setNoNotif() {
        // Built from year, month and day together: 29 February gives 1 March.
        return dayOf(NoReminderYear, current.getMonth() + 1, current.getDate(), current)
    }

    var last = toText(record.last)
    if (last === "")
        return toText(record.notification_date)

    // Each step's flag column is named after it; its date column is not.
    var dates = { test: "test_date", rdv1: "date1", confirmation: "confirmation_date",
                  rdv2: "date2", rdv3: "date3" }
    if (!dates.hasOwnProperty(last))
        return formatDate(current)

    var answered = !isEmpty(record[dates[last]])
    var yes = answered && toFlag(record[last]) === 1
    var date
    switch (last) {
    case "test":
        date = (answered && !yes) ? setRDV1Notif() : current
        break
    case "rdv1":
        date = yes ? setNoNotif() : setRDV1Notif()
        break
    case "confirmation":
        date = yes ? setRDV2Notif() : setNoNotif()
        break
    case "rdv2":
        date = yes ? setRDV3Notif() : setRDV2Notif()
        break
    case "rdv3":
        date = yes ? setNoNotif() : setRDV3Notif()
        break
    }
    return formatDate(date)
}

// What the doctor is told when a change could not be stored in the register,
// or the register could not be read: what did not happen and the database's
// reason in plain words. The program's output gets the database's own words,
// for support.

// SQLite's messages, which the local storage passes on as they are.
var refusalReasons = [
    { pattern: /full/i,
      text: "le disque est plein. Libérez de la place sur le disque, puis réessayez" },
    { pattern: /readonly|read-only|read only/i,
      text: "le registre est en lecture seule. Rendez son fichier modifiable, puis réessayez" },
    { pattern: /locked|busy/i,
      text: "le registre est occupé par un autre programme. Réessayez dans un instant" },
    { pattern: /malformed|not a database|corrupt|no such table|no such column/i,
      text: "le registre est endommagé. Fermez le widget et faites vérifier le fichier du registre" },
    { pattern: /I\/O|unable to open|disk/i,
      text: "le disque ne répond pas. Vérifiez le disque, puis réessayez" },
    { pattern: /register not open/,
      text: "le registre n'a pas pu être ouvert. Fermez le widget, puis relancez-le" }
]

// SQLite writes its journal beside the register: in a folder it may not write
// to, a register file that may be written is refused all the same, as read
// only or as a file it cannot open.
var folderPattern = /readonly|read-only|read only|unable to open/i
var readOnlyFolderReason = "le dossier du registre est en lecture seule. Rendez ce dossier modifiable, "
        + "puis réessayez"

var unknownRefusalReason = "le registre a refusé la modification. Réessayez ; si cela se répète, "
        + "faites vérifier le fichier du registre"
var unknownReadReason = "le registre n'a pas répondu. Si cela se répète, faites vérifier le fichier "
        + "du registre"

// Whether the register's folder may be written, as the program tells
// (registerFolder); taken as yes where nobody tells.
function folderWritable() {
    return typeof registerFolder === "undefined" || registerFolder.writable()
}

function messageOf(error) {
    return error && error.message !== undefined ? String(error.message) : String(error)
}

// The plain-words reason for a refused change, or for a failed read when
// `unknown` is unknownReadReason; `error` is what the store threw.
function refusalReason(error, unknown) {
    var message = messageOf(error)
    if (folderPattern.test(message) && !folderWritable())
        return readOnlyFolderReason
    for (var i = 0; i < refusalReasons.length; ++i) {
        if (refusalReasons[i].pattern.test(message))
            return refusalReasons[i].text
    }
    return unknown !== undefined ? unknown : unknownRefusalReason
}

// Runs change(), which writes through the store. Returns "" once the change is
// stored, or what the doctor is told when the store refused it: `refusal` (what
// did not happen) and why. Any other error passes on: the change may have been
// stored, and saying otherwise would be a lie.
function attempt(change, refusal) {
    try {
        change()
        return ""
    } catch (error) {
        if (!error || error.refused !== true)
            throw error
        console.warn("The register refused a change: " + error.message)
        return refusal + " : " + refusalReason(error) + "."
    }
}

// Runs read(), which reads through the store. Returns "" once it has read, or
// what the doctor is told: `failure` (what could not be read) and why. Any
// error counts, a register that is not open as well: a read stores nothing,
// and what it did not deliver must never pass for nobody.
function tryRead(read, failure) {
    try {
        read()
        return ""
    } catch (error) {
        console.warn("The register could not be read: " + messageOf(error))
        return failure + " : " + refusalReason(error, unknownReadReason) + "."
    }
}
