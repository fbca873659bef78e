// The two counts of the main view, which feed the tray badge and the reminder
// balloon. Runs in the scope of the main document: its root and its copy of
// Bdd.

var readFailure = "Le nombre de patients en attente n'a pas pu être lu"

// Reads both counts into `number` and `total`. Counts that cannot be read
// keep their last values, never 0 for a count nobody read; `countsFailure`
// says why until they are read.
function read() {
    var failure = Bdd.tryRead(function () {
        var waiting
        var total
        Bdd.getWaitingNumber(function (row) { waiting = row.count; });
        Bdd.getNumber(function (row) { total = row.count; });
        root.number = waiting;
        root.total = total;
    }, readFailure);
    root.countsFailure = failure;
    return failure;
}

// Counts that could not be read, tried again by itself while the note says
// so; the service hears of counts read at last.
function retry() {
    if (Bdd.again(read) === "")
        root.countsRenewed();
}
