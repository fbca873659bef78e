// Logic of the list view. Runs in the scope of the list document: it reaches
// its root, model, waitingTab, checkboxAll, failureNote and its copy of Bdd.

var readFailure = "La liste n'a pas pu être lue"

var titles = { waiting: "Liste des patients en attente", all: "Liste de tous les patients" }

// The waiting count; one that cannot be read stays as it was. Throws then.
function init() {
    Bdd.getWaitingNumber(function (row) {
        root.number = row.count
    })
}

// The printed rows are the table's rows; every reader of them takes null and
// empty alike.
function load(rows) {
    Bdd.forModel(rows)
    for (var i = 0; i < rows.length; ++i)
        rows[i].checked = false
    // One insertion for the whole table; the rows are unticked already, so
    // only a ticked header box needs a second pass.
    model.append(rows)
    root.printModel = rows
    if (checkboxAll.checked)
        checkAll(true)
}

// Reads the waiting count, empties the table and fills it with the rows of a
// tab (the waiting patients', or everybody's), under that tab's title. A read
// that fails leaves the count as it was and the table empty, with nothing to
// print, and the note says why until a read of the view succeeds (retry).
// Whatever the note told before goes: it was about rows that are no longer
// shown. `afresh`: the doctor asked, so a note told again goes while the read
// runs and comes back.
function reload(waiting, afresh) {
    if (afresh)
        failureNote.text = ""
    model.clear()
    root.printModel = []
    root.printTitle = ""
    var failure = Bdd.tryRead(function () {
        init()
        if (waiting)
            Bdd.selectWaiting(load)
        else
            Bdd.select(null, load)
    }, readFailure)
    if (failure === "") {
        root.printTitle = waiting ? titles.waiting : titles.all
    } else {
        model.clear()
        root.printModel = []
    }
    root.readFailure = failure
    failureNote.text = failure
}

// The service's refresh, and the start: the tab that is checked.
function refresh() {
    reload(waitingTab.checked, false)
}

// The doctor chose a tab: the tab itself tells, for the other one may still
// be checked while the choice goes round.
function showWaiting() {
    reload(true, true)
}

function showAll() {
    reload(false, true)
}

// A read that failed, tried again by itself while its note is shown.
function retry() {
    Bdd.again(refresh)
}

// The doctor did something else in the view: a note about the last action
// goes. One about rows that could not be read stays while they cannot.
function dismiss() {
    if (root.readFailure === "")
        failureNote.text = ""
}

function deleteChecked() {
    var ids = []
    for (var i = 0; i < model.count; ++i) {
        var entry = model.get(i)
        if (entry.checked)
            ids.push(entry.id)
    }
    dismiss()
    var refusal = Bdd.attempt(function () { Bdd.removeList(ids) },
                              ids.length === 1 ? "Le patient coché n'a pas été supprimé"
                                               : "Les patients cochés n'ont pas été supprimés")
    if (refusal !== "") {
        failureNote.text = refusal
        return
    }
    root.needRefresh()
    root.removedPatients(ids)
}

// "Imprimer": the rows shown, under the title they were read for; nothing
// when they could not be read, and the note says so again.
function print() {
    if (root.readFailure !== "") {
        failureNote.text = ""
        failureNote.text = root.readFailure
        return
    }
    dismiss()
    root.requestPrint(root.printTitle, root.printModel)
}

// The frame's close cross.
function close() {
    dismiss()
    root.closeList()
}

function checkAll(state) {
    for (var i = 0; i < model.count; ++i)
        model.setProperty(i, "checked", state)
}

// The header box, ticked or unticked by the doctor.
function tickAll(state) {
    dismiss()
    checkAll(state)
}

// A row's box as the row reports it: also when the row is made anew (on
// scrolling) with the entry's own mark, which is no tick of the doctor's.
function checkIt(index, state) {
    if (model.get(index).checked === state)
        return
    dismiss()
    model.setProperty(index, "checked", state)
}

// Status cells of the table. A date is set when the store does not take it
// for empty; a flag reads yes only when it is exactly 1.
function isSet(date) {
    return !Bdd.isEmpty(date)
}

function isYes(flag) {
    return Number(flag) === 1
}

function isZero(flag) {
    return Number(flag) === 0
}

// Each cell of the five steps: { text, marked }. A marked cell is shown in
// bold (and red on the waiting tab).
function statusCells(row) {
    var answer = function (flag) {
        return isYes(flag) ? "Oui" : "Non"
    }
    var testSet = isSet(row.test_date)
    var tests = testSet ? answer(row.test) : "?"

    var workUp
    if (isSet(row.date1))
        workUp = answer(row.rdv1)
    else if (testSet && isYes(row.test))
        workUp = "-"
    else if (!testSet)
        workUp = ""
    else
        workUp = "?"

    var confirmation
    if (isSet(row.confirmation_date))
        confirmation = answer(row.confirmation)
    else
        confirmation = (workUp === "Oui" || workUp === "-") ? "?" : ""

    var intake
    if (isSet(row.date2))
        intake = answer(row.rdv2)
    else
        intake = confirmation === "Oui" ? "?" : ""

    var endOfSeason
    if (isSet(row.date3))
        endOfSeason = answer(row.rdv3)
    else
        endOfSeason = intake === "Oui" ? "?" : ""

    return [
        { text: tests, marked: !testSet },
        { text: workUp, marked: (!isSet(row.date1) || isZero(row.rdv1)) && workUp !== "-" },
        { text: confirmation, marked: confirmation === "?" },
        { text: intake, marked: !isSet(row.date2) || isZero(row.rdv2) },
        { text: endOfSeason, marked: !isSet(row.date3) || isZero(row.rdv3) }
    ]
}
