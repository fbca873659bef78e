import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// What the doctor is told of a change the register refused.
TestCase {
    name: "Refusal"

    function refusal(message) {
        var error = new Error(message)
        error.refused = true
        return error
    }

    // SQLite's own messages, as the local storage passes them on.
    function test_reasonInPlainWords_data() {
        return [
            { tag: "full", message: "database or disk is full Unable to fetch row", words: "le disque est plein" },
            { tag: "read-only", message: "attempt to write a readonly database Unable to fetch row",
              words: "lecture seule" },
            { tag: "locked", message: "database is locked Unable to fetch row", words: "occupé" },
            { tag: "malformed", message: "database disk image is malformed Unable to execute statement",
              words: "endommagé" },
            { tag: "not a database", message: "file is not a database Unable to execute statement",
              words: "endommagé" },
            { tag: "I/O", message: "disk I/O error Unable to fetch row", words: "le disque ne répond pas" },
            { tag: "anything else", message: "constraint failed", words: "a refusé la modification" }
        ]
    }

    function test_reasonInPlainWords(data) {
        var told = Bdd.attempt(function () { throw refusal(data.message) }, "Rien")
        verify(told.indexOf("Rien : ") === 0, told)
        verify(told.indexOf(data.words) > 0, told)
    }

    function test_onlyARefusalIsTold() {
        compare(Bdd.attempt(function () {}, "Rien"), "")
        var passed = null
        try {
            Bdd.attempt(function () { throw new TypeError("a fault of the caller") }, "Rien")
        } catch (error) {
            passed = error
        }
        verify(passed instanceof TypeError, "an error that is no refusal is not taken for one")
    }
}
