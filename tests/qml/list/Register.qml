import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// The test's own hand on the patient register, the same database the list
// document opens.
QtObject {
    function database() {
        Bdd.init()
        return LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000)
    }

    // A register that refuses every change, until allowed again; it holds for
    // the one connection that every copy of the store shares.
    function setWritable(writable) {
        database().transaction(function (tx) {
            tx.executeSql("PRAGMA query_only = " + (writable ? "0" : "1"))
        })
    }

    function clear() {
        database().transaction(function (tx) { tx.executeSql("DELETE FROM Patients") })
    }

    // patient: name and any other columns; waiting patients have a reminder
    // date in the past, the others one far ahead.
    function add(patient, waiting) {
        var columns = ["genderMale", "name", "phone", "created", "test", "test_date", "rdv1", "date1",
                       "confirmation", "confirmation_date", "rdv2", "date2", "rdv3", "date3",
                       "notification_date"]
        var defaults = { genderMale: 1, phone: "0601020304", created: "2014-03-05", test: 0, rdv1: 0,
                         confirmation: 0, rdv2: 0, rdv3: 0 }
        var values = []
        for (var i = 0; i < columns.length; ++i) {
            var key = columns[i]
            var value = patient[key] !== undefined ? patient[key] : defaults[key]
            values.push(value === undefined ? null : value)
        }
        values[columns.length - 1] = waiting ? "2000-01-01" : "2099-01-01"
        var id
        database().transaction(function (tx) {
            var marks = new Array(columns.length).join("?, ") + "?"
            id = Number(tx.executeSql("INSERT INTO Patients (" + columns.join(", ") + ") VALUES ("
                                      + marks + ")", values).insertId)
        })
        return id
    }

    function names() {
        var list = []
        database().readTransaction(function (tx) {
            var rs = tx.executeSql("SELECT name FROM Patients ORDER BY name")
            for (var i = 0; i < rs.rows.length; ++i)
                list.push(rs.rows.item(i).name)
        })
        return list
    }
}
