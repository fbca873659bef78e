// The search of the main view. Runs in the scope of the search bar that
// imports it: `model` is the bar's result model, `Bdd` the bar's own store.

// Columns of a row of Bdd.select, read by name: a for-in over the local
// storage's row objects costs more than the model itself.
var columnKeys = ["id", "genderMale", "name", "phone", "created", "test", "test_date", "rdv1",
                  "date1", "confirmation", "confirmation_date", "rdv2", "date2", "rdv3", "date3",
                  "notification_date", "created_format", "waiting"];
var flagKeys = ["genderMale", "test", "rdv1", "confirmation", "rdv2", "rdv3", "waiting"];

// The model has fixed role types and keeps no role for a null value, so the
// store's nulls become empty texts (or 0 for a flag) in the row itself.
function withoutNulls(row) {
    for (var i = 0; i < columnKeys.length; ++i) {
        if (row[columnKeys[i]] === null)
            row[columnKeys[i]] = flagKeys.indexOf(columnKeys[i]) >= 0 ? 0 : "";
    }
    return row;
}

// Rebuilds the result model for `input`: the names that start with it, then
// the names that contain it further on. The store answers synchronously, so
// the model is complete when this returns.
function filter(input) {
    model.clear();
    if (input === undefined || input === null || input === "")
        return;
    Bdd.select(input, function (result) {
        var i;
        for (i = 0; i < result.startsWith.length; ++i)
            model.append(withoutNulls(result.startsWith[i]));
        for (i = 0; i < result.contains.length; ++i)
            model.append(withoutNulls(result.contains[i]));
    });
}
