// The search of the main view. Runs in the scope of the search bar that
// imports it: `model` is the bar's result model, `Bdd` the bar's own store.

// Rebuilds the result model for `input`: the names that start with it, then
// the names that contain it further on. The store answers synchronously, so
// the model is complete when this returns.
function filter(input) {
    model.clear();
    if (input === undefined || input === null || input === "")
        return;
    // One insertion for the whole result: the list and every binding on the
    // model's count hear of it once, not once per row.
    Bdd.select(input, function (result) {
        model.append(Bdd.forModel(result.startsWith.concat(result.contains)));
    });
}
