// Direct access to the register, beside the store script, to build fixture
// stores and to look at what the store wrote. Reaches LocalStorage through the
// importing test document's imports.

function handle() {
    return LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000)
}

function version() {
    return handle().version
}

function exec(sql, params) {
    var result
    handle().transaction(function (tx) {
        result = tx.executeSql(sql, params || [])
    })
    return result
}

function rows(sql, params) {
    var rs = exec(sql, params)
    var list = []
    for (var i = 0; i < rs.rows.length; ++i)
        list.push(rs.rows.item(i))
    return list
}

function tableInfo() {
    return rows("PRAGMA table_info(Patients)")
}

function count() {
    return rows("SELECT COUNT(*) AS n FROM Patients")[0].n
}

// Leaves a store that records `storeVersion` and holds only what `build(tx)`
// makes (nothing when build is null), as an earlier release or a fresh
// creation would have left it.
function reset(storeVersion, build) {
    var db = handle()
    db.transaction(function (tx) {
        var rs = tx.executeSql("SELECT type, name FROM sqlite_master "
                               + "WHERE name NOT LIKE 'sqlite_%' AND type IN ('table', 'trigger')")
        for (var i = 0; i < rs.rows.length; ++i) {
            var item = rs.rows.item(i)
            tx.executeSql("DROP " + item.type + " IF EXISTS " + item.name)
        }
        var seq = tx.executeSql("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")
        if (seq.rows.length > 0)
            tx.executeSql("DELETE FROM sqlite_sequence")
    })
    db.changeVersion(db.version, storeVersion, function (tx) {
        if (build)
            build(tx)
    })
}

// The store's layout as PRAGMA table_info shows it: name, type, notnull,
// default, primary key.
var layout = [
    ["id", "INTEGER", 0, null, 1],
    ["genderMale", "tinyint(1)", 1, "'0'", 0],
    ["name", "TEXT", 1, null, 0],
    ["phone", "TEXT", 0, "''", 0],
    ["created", "date", 0, null, 0],
    ["test", "tinyint(1)", 0, "0", 0],
    ["test_date", "date", 0, "''", 0],
    ["rdv1", "tinyint(1)", 0, "0", 0],
    ["date1", "date", 0, "''", 0],
    ["confirmation", "tinyint(1)", 0, "0", 0],
    ["confirmation_date", "date", 0, "''", 0],
    ["rdv2", "tinyint(1)", 0, "0", 0],
    ["date2", "date", 0, "''", 0],
    ["rdv3", "tinyint(1)", 0, "0", 0],
    ["date3", "date", 0, "''", 0],
    ["notification_date", "date", 0, "''", 0]
]

function layoutOf(info) {
    var list = []
    for (var i = 0; i < info.length; ++i)
        list.push([info[i].name, info[i].type, info[i].notnull, info[i].dflt_value, info[i].pk])
    return list
}
