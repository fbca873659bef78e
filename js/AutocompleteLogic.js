// The search of the main view. Runs in the scope of the search bar that
// imports it: `model` is the bar's result model, `Bdd` the bar's own store.

var readFailure = "La recherche n'a pas pu lire le registre"

// Appends the names that start with `input`, then the names that contain it
// further on. Returns "" once read, or what the doctor is told.
function search(input) {
    return Bdd.tryRead(function () {
        // One insertion for the whole result: the list and every binding on
        // the model's count hear of it once, not once per row.
        Bdd.select(input, function (result) {
            model.append(Bdd.forModel(result.startsWith.concat(result.contains)));
        });
    }, readFailure);
}

// Rebuilds the result model for `input`. The store answers synchronously, so
// the model is complete when this returns. A search that cannot read the
// register finds nothing and says so in the bar's `failure` (empty
// otherwise), never that nobody matches; a failure told again goes while the
// read runs and comes back.
function filter(input) {
    model.clear();
    autocomplete.failure = "";
    if (input === undefined || input === null || input === "")
        return;
    autocomplete.failure = search(input);
}

// A search that could not read the register, tried again by itself while its
// note is shown: the results come, or the note stays as it is.
function retry(input) {
    autocomplete.failure = Bdd.again(function () { return search(input); });
}
