import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

// The store's writes for a test written in C++. Each returns what reached the
// caller: { called, id } when the call returned, or { threw, refused,
// message, reason } when it threw.
QtObject {
    function open() {
        Bdd.init()
        var count = -1
        Bdd.getNumber(function (row) { count = row.count })
        return count
    }

    function attempt(write) {
        var result = { called: false, threw: false }
        try {
            write(result)
        } catch (error) {
            result.threw = true
            result.refused = error.refused === true
            result.message = String(error.message)
            result.reason = Bdd.refusalReason(error)
        }
        return result
    }

    function insert(name, phone) {
        return attempt(function (result) {
            Bdd.insert({ name: name, phone: phone, created: "2014-04-10" }, function (id) {
                result.called = true
                result.id = id
            })
        })
    }

    function update(id, name, phone) {
        return attempt(function (result) {
            Bdd.update({ id: id, name: name, phone: phone, created: "2014-04-10", last: "" },
                       function () { result.called = true })
        })
    }

    function removeList(ids) {
        return attempt(function (result) {
            Bdd.removeList(ids)
            result.called = true
        })
    }
}
