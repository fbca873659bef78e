.pragma library
// What the doctor is told when a change could not be stored in the register:
// what was refused and the database's reason in plain words. The program's
// output gets the database's own words, for support.

// SQLite's messages, which the local storage passes on as they are.
var reasons = [
    { pattern: /full/i,
      text: "le disque est plein. Libérez de la place sur le disque, puis réessayez" },
    { pattern: /readonly|read-only|read only/i,
      text: "le registre est en lecture seule. Rendez son fichier modifiable, puis réessayez" },
    { pattern: /locked|busy/i,
      text: "le registre est occupé par un autre programme. Réessayez dans un instant" },
    { pattern: /malformed|not a database|corrupt|no such table|no such column/i,
      text: "le registre est endommagé. Fermez le widget et faites vérifier le fichier du registre" },
    { pattern: /I\/O|unable to open|disk/i,
      text: "le disque ne répond pas. Vérifiez le disque, puis réessayez" }
]

var unknownReason = "le registre a refusé la modification. Réessayez ; si cela se répète, "
        + "faites vérifier le fichier du registre"

// The plain-words reason for a refused change; `error` is what the store threw.
function reasonOf(error) {
    var message = error && error.message !== undefined ? String(error.message) : String(error)
    for (var i = 0; i < reasons.length; ++i) {
        if (reasons[i].pattern.test(message))
            return reasons[i].text
    }
    return unknownReason
}

// Runs change(), which writes through the store. Returns "" once the change is
// stored, or what the doctor is told when the store refused it: `refusal` (what
// did not happen) and why. Any other error passes on: the change may have been
// stored, and saying otherwise would be a lie.
function attempt(change, refusal) {
    try {
        change()
        return ""
    } catch (error) {
        if (!error || error.refused !== true)
            throw error
        console.warn("The register refused a change: " + error.message)
        return refusal + " : " + reasonOf(error) + "."
    }
}
