import QtQuick 2.2
import QtTest 1.0
import QtQuick.LocalStorage 2.0
import "qrc:///js/Bdd.js" as Bdd

TestCase {
    name: "ReminderRule"

    function day(text) {
        var parts = text.split("-")
        return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]), 10, 30)
    }

    // A record whose first appointment is `created`, answering `last` with
    // `flag` on `answered` (empty: unanswered).
    function answer(created, last, flag, answered, extra) {
        var dates = { test: "test_date", rdv1: "date1", confirmation: "confirmation_date",
                      rdv2: "date2", rdv3: "date3" }
        var record = { created: created, last: last, notification_date: "2013-01-01" }
        if (dates[last] !== undefined) {
            record[last] = flag
            record[dates[last]] = answered
        }
        for (var key in extra)
            record[key] = extra[key]
        return record
    }

    function test_notificationDate_data() {
        var f = "2014-04-10"
        var on = "2016-05-20"
        return [
            // The decision table, first appointment 10 April 2014, answered 20 May 2016.
            { tag: "no step: carried date kept", record: answer(f, "", 1, on), today: on, expected: "2013-01-01" },
            { tag: "no step: empty carried date kept", record: answer(f, "", 1, on, { notification_date: "" }),
              today: on, expected: "" },
            { tag: "test unanswered", record: answer(f, "test", 1, ""), today: on, expected: on },
            { tag: "test no", record: answer(f, "test", 0, on), today: on, expected: "2014-09-15" },
            { tag: "test yes", record: answer(f, "test", 1, on), today: on, expected: on },
            { tag: "rdv1 no", record: answer(f, "rdv1", 0, on), today: on, expected: "2014-09-15" },
            { tag: "rdv1 unanswered", record: answer(f, "rdv1", 1, ""), today: on, expected: "2014-09-15" },
            { tag: "rdv1 yes", record: answer(f, "rdv1", 1, on), today: on, expected: "2050-05-20" },
            { tag: "confirmation no", record: answer(f, "confirmation", 0, on), today: on, expected: "2050-05-20" },
            { tag: "confirmation unanswered", record: answer(f, "confirmation", 1, ""), today: on,
              expected: "2050-05-20" },
            { tag: "confirmation yes", record: answer(f, "confirmation", 1, on), today: on, expected: "2014-12-16" },
            { tag: "rdv2 no", record: answer(f, "rdv2", 0, on), today: on, expected: "2014-12-16" },
            { tag: "rdv2 unanswered", record: answer(f, "rdv2", 1, ""), today: on, expected: "2014-12-16" },
            { tag: "rdv2 yes", record: answer(f, "rdv2", 1, on), today: on, expected: "2015-09-15" },
            { tag: "rdv3 no", record: answer(f, "rdv3", 0, on), today: on, expected: "2015-09-15" },
            { tag: "rdv3 unanswered", record: answer(f, "rdv3", 1, ""), today: on, expected: "2015-09-15" },
            { tag: "rdv3 yes", record: answer(f, "rdv3", 1, on), today: on, expected: "2050-05-20" },
            { tag: "unknown step", record: answer(f, "rdv4", 1, on), today: on, expected: on },

            // Flags as the card hands them: booleans, and any non-zero number for yes.
            { tag: "boolean yes", record: answer(f, "confirmation", true, on), today: on, expected: "2014-12-16" },
            { tag: "boolean no", record: answer(f, "confirmation", false, on), today: on, expected: "2050-05-20" },
            { tag: "number 2 is yes", record: answer(f, "rdv2", 2, on), today: on, expected: "2015-09-15" },
            // Only the named step counts.
            { tag: "other steps ignored", record: answer(f, "rdv2", 0, on, { rdv3: 1, date3: on, test: 0, test_date: "" }),
              today: on, expected: "2014-12-16" },

            // The month bands of the first reminder.
            { tag: "first in January", record: answer("2014-01-31", "rdv1", 0, on), today: on, expected: on },
            { tag: "first in February", record: answer("2014-02-28", "rdv1", 0, on), today: on, expected: on },
            { tag: "first on 1 March", record: answer("2014-03-01", "rdv1", 0, on), today: on, expected: "2014-09-15" },
            { tag: "first on 31 August", record: answer("2014-08-31", "rdv1", 0, on), today: on, expected: "2014-09-15" },
            { tag: "first on 1 September", record: answer("2014-09-01", "rdv1", 0, on), today: on,
              expected: "2014-12-15" },
            { tag: "first on 20 October", record: answer("2014-10-20", "rdv1", 0, on), today: on,
              expected: "2014-12-15" },
            { tag: "first on 31 December", record: answer("2014-12-31", "rdv1", 0, on), today: on,
              expected: "2014-12-15" },
            { tag: "test no, first in February", record: answer("2014-02-10", "test", 0, on), today: on, expected: on },

            // The day of the month the answer is given on plays no part.
            { tag: "answered on 31 May", record: answer(f, "rdv1", 0, "2016-05-31"), today: "2016-05-31",
              expected: "2014-09-15" },
            { tag: "answered on 31 January", record: answer(f, "rdv2", 1, "2016-01-31"), today: "2016-01-31",
              expected: "2015-09-15" },
            { tag: "first on 31 January, next year", record: answer("2014-01-31", "rdv3", 0, on), today: on,
              expected: "2015-09-15" },

            // No reminder on 29 February.
            { tag: "no reminder on 29 February", record: answer(f, "rdv1", 1, "2016-02-29"), today: "2016-02-29",
              expected: "2050-03-01" },

            // Without a first-appointment date the day of the answer stands in.
            { tag: "empty created", record: answer("", "rdv2", 0, on), today: on, expected: "2016-12-16" },
            { tag: "missing created", record: answer(null, "rdv3", 0, on), today: on, expected: "2017-09-15" },
            { tag: "created not a date", record: answer("aa-bb-cc", "rdv2", 0, on), today: on,
              expected: "2016-12-16" },
            { tag: "created with two parts", record: answer("2014-04", "rdv1", 0, on), today: on,
              expected: "2016-09-15" }
        ]
    }

    function test_notificationDate(data) {
        compare(Bdd.notificationDateFor(Bdd.securiseData(data.record), day(data.today)), data.expected)
    }

    function test_formatDate_data() {
        return [
            { tag: "5 March 2014", date: new Date(2014, 2, 5, 23, 59), expected: "2014-03-05" },
            { tag: "31 December", date: new Date(2013, 11, 31, 0, 0), expected: "2013-12-31" },
            { tag: "local midnight", date: new Date(2020, 0, 1, 0, 0, 0), expected: "2020-01-01" }
        ]
    }

    function test_formatDate(data) {
        compare(Bdd.formatDate(data.date), data.expected)
    }

    function test_firstRdvDate_data() {
        return [
            { tag: "a stored date", text: "2014-02-10", year: 2014, month: 1, day: 10 },
            { tag: "no leading zeros", text: "2014-2-3", year: 2014, month: 1, day: 3 },
            { tag: "31st of a long month", text: "2015-01-31", year: 2015, month: 0, day: 31 },
            { tag: "leading zeros are decimal", text: "2014-08-09", year: 2014, month: 7, day: 9 },
            { tag: "empty text", text: "", year: -1 },
            { tag: "one part", text: "20140210", year: -1 },
            { tag: "four parts", text: "2014-02-10-1", year: -1 }
        ]
    }

    function test_firstRdvDate(data) {
        var before = new Date()
        var result = Bdd.getFirstRDVDateFromString(data.text)
        var after = new Date()
        // The named day at the current time of day; without one, now.
        function at(moment) {
            var expected = new Date(moment.getTime())
            if (data.year >= 0)
                expected.setFullYear(data.year, data.month, data.day)
            return expected.getTime()
        }
        verify(result.getTime() >= at(before) && result.getTime() <= at(after),
               result + " not within " + new Date(at(before)) + " and " + new Date(at(after)))
    }
}
