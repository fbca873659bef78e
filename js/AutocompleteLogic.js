// The search of the main view. Runs in the scope of the search bar that
// imports it: `model` is the bar's result model, `Bdd` the bar's own store.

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
            model.append(Bdd.withoutNulls(result.startsWith[i]));
        for (i = 0; i < result.contains.length; ++i)
            model.append(Bdd.withoutNulls(result.contains[i]));
    });
}
