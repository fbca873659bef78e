// Logic of the list view. Runs in the scope of the list document: it reaches
// its root, model, checkboxAll, failureNote and its copy of Bdd.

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

function showWaiting() {
    model.clear()
    Bdd.selectWaiting(load)
}

function showAll() {
    model.clear()
    Bdd.select(null, load)
}

function deleteChecked() {
    var ids = []
    for (var i = 0; i < model.count; ++i) {
        var entry = model.get(i)
        if (entry.checked)
            ids.push(entry.id)
    }
    failureNote.text = Bdd.attempt(function () { Bdd.removeList(ids) },
                                   "Les patients cochés n'ont pas été supprimés")
    if (failureNote.text !== "")
        return
    root.needRefresh()
    root.removedPatients(ids)
}

function checkAll(state) {
    for (var i = 0; i < model.count; ++i)
        model.setProperty(i, "checked", state)
}

function checkIt(index, state) {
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
