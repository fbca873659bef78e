import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// The test's hand on the real register: empties it and adds patients
// through the store's own insert.
QtObject {
    id: register

    function database() {
        Bdd.init();
        return LocalStorage.openDatabaseSync("Orlimo", "", "Orlimo widget storage", 500000);
    }

    function clear() {
        database().transaction(function (tx) { tx.executeSql("DELETE FROM Patients"); });
    }

    // Adds a patient and returns its id as text. A patient added is waiting
    // from today on; `waiting` false moves its reminder into the future.
    function add(name, genderMale, waiting) {
        var newId = "";
        Bdd.insert({ name: name, genderMale: genderMale === undefined ? true : genderMale,
                     created: "2014-03-05" },
                   function (insertId) { newId = insertId; });
        if (waiting === false) {
            database().transaction(function (tx) {
                tx.executeSql("UPDATE Patients SET notification_date = '2999-01-01' WHERE id = ?", [newId]);
            });
        }
        return newId;
    }

    // A register whose table a read no longer finds, as one damaged after
    // the start; put back as it was.
    function setReadable(readable) {
        database().transaction(function (tx) {
            tx.executeSql(readable ? "ALTER TABLE Patients_aside RENAME TO Patients"
                                   : "ALTER TABLE Patients RENAME TO Patients_aside");
        });
    }

    // Puts the table back, whatever a test came to.
    function makeReadable() {
        try {
            setReadable(true);
        } catch (alreadyReadable) {
        }
    }

    // The stored value of one column of a patient.
    function stored(id, column) {
        var value;
        database().readTransaction(function (tx) {
            value = tx.executeSql("SELECT " + column + " AS v FROM Patients WHERE id = ?", [id]).rows.item(0).v;
        });
        return value;
    }

    function count() {
        var n = -1;
        database().readTransaction(function (tx) {
            n = tx.executeSql("SELECT COUNT(*) AS n FROM Patients").rows.item(0).n;
        });
        return n;
    }
}
