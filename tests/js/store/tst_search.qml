import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "fixture.js" as Fixture

TestCase {
    id: testCase
    name: "StoreSearch"

    property var copy

    Component {
        id: storeCopy
        StoreCopy {}
    }

    readonly property var register: ["Martin", "marie", "MAURICE", "Mamadou", "Amar", "Thomas",
                                     "Zoé", "Élodie", "éric", "Hélène", "Bob"]

    function init() {
        Fixture.reset("", null)
        copy = storeCopy.createObject(testCase)
        copy.store.init()
    }

    function cleanup() {
        copy.destroy()
    }

    function fill() {
        for (var i = 0; i < register.length; ++i)
            copy.store.insert({ name: register[i], created: "2014-04-10" })
    }

    function names(rows) {
        return rows.map(function (row) { return row.name })
    }

    function test_search_data() {
        return [
            { tag: "starts before contains, each by name", filter: "ma",
              startsWith: ["Mamadou", "marie", "Martin", "MAURICE"], contains: ["Amar", "Thomas"] },
            { tag: "upper case filter", filter: "MA",
              startsWith: ["Mamadou", "marie", "Martin", "MAURICE"], contains: ["Amar", "Thomas"] },
            { tag: "percent matches any run", filter: "%",
              startsWith: ["Amar", "Bob", "Hélène", "Mamadou", "marie", "Martin", "MAURICE", "Thomas",
                           "Zoé", "Élodie", "éric"],
              contains: [] },
            { tag: "underscore matches one character", filter: "m_r",
              startsWith: ["marie", "Martin"], contains: ["Amar"] },
            { tag: "accented letters keep their case", filter: "é",
              startsWith: ["éric"], contains: ["Hélène", "Zoé"] },
            { tag: "accented capital", filter: "É", startsWith: ["Élodie"], contains: [] },
            { tag: "no match", filter: "xyz", startsWith: [], contains: [] },
            { tag: "quote in the filter", filter: "'", startsWith: [], contains: [] }
        ]
    }

    function test_search(data) {
        fill()
        var result
        var calls = 0
        copy.store.select(data.filter, function (r) { result = r; ++calls })
        compare(calls, 1)
        compare(names(result.startsWith), data.startsWith)
        compare(names(result.contains), data.contains)
        // Rows for display carry the first-appointment date as day/month/year.
        var all = result.startsWith.concat(result.contains)
        for (var i = 0; i < all.length; ++i)
            compare(all[i].created_format, "10/04/2014")
    }

    function test_withoutFilter_data() {
        return [
            { tag: "null", filter: null },
            { tag: "undefined", filter: undefined },
            { tag: "empty text", filter: "" }
        ]
    }

    function test_withoutFilter(data) {
        var result
        copy.store.select(data.filter, function (r) { result = r })
        verify(Array.isArray(result), JSON.stringify(result))
        compare(result.length, 0)

        fill()
        copy.store.select(data.filter, function (r) { result = r })
        verify(Array.isArray(result), JSON.stringify(result))
        compare(names(result), ["Amar", "Bob", "Hélène", "Mamadou", "marie", "Martin", "MAURICE",
                                "Thomas", "Zoé", "Élodie", "éric"])
    }
}
