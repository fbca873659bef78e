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

    // A read that fails is told with the same reasons; any error counts,
    // for a read stores nothing, but an unknown one is no refused change.
    function test_failedReadIsTold_data() {
        return [
            { tag: "locked", error: new Error("database is locked Unable to fetch row"),
              words: "le registre est occupé par un autre programme" },
            { tag: "I/O", error: new Error("disk I/O error Unable to fetch row"), words: "le disque ne répond pas" },
            { tag: "malformed", error: new Error("database disk image is malformed Unable to fetch row"),
              words: "endommagé" },
            { tag: "anything else", error: new TypeError("no open register"),
              words: "le registre n'a pas répondu" }
        ]
    }

    function test_failedReadIsTold(data) {
        var told = Bdd.tryRead(function () { throw data.error }, "Rien")
        verify(told.indexOf("Rien : ") === 0, told)
        verify(told.indexOf(data.words) > 0, told)
        verify(told.indexOf("modification") < 0, told)
        compare(told.charAt(told.length - 1), ".")
        compare(Bdd.tryRead(function () {}, "Rien"), "")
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
