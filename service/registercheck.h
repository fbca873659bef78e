#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;
class RegisterPrompt;

// Looks at the patient register before any document opens it, through a
// connection of its own that never writes to it: the file must be a sound
// SQLite database whose Patients table the store can read. An unreadable
// register is left as it is, named, and the doctor decides; a register that
// the store is about to rewrite to the current layout is first copied beside
// itself under a name that says which version it held.
class RegisterCheck {
public:
    RegisterCheck(const QString &file, RegisterPrompt *prompt);

    // The register file that the local storage of `engine` opens for the
    // store's database.
    static QString registerFile(const QQmlEngine &engine);

    // What the doctor is told of a register that another program keeps locked.
    static QString busyReason();

    // How long a register that another program holds locked is waited for.
    void setBusyWait(int milliseconds);

    // True when the documents may open the register: it is readable, or there
    // is none yet, or the doctor set the unreadable one aside. False when the
    // widget has to leave.
    bool run();
    // Once the documents have opened the register: true unless the rewrite
    // that run() made its copy for did not happen, in which case the doctor
    // is told and the widget has to leave.
    bool confirmMigration();

private:
    enum class State { Readable, Busy, NeedsRollback, Unreadable };
    struct Verdict {
        State state = State::Readable;
        QString reason; // for the doctor
        QString detail; // the database's own words, for support
        bool hasTable = false;
        QString kind; // of what is named Patients: "table", "view"..., or empty
        QStringList columns; // of Patients, in lower case
    };

    bool runOnce(bool *retry);
    Verdict inspect(const QString &path, bool readOnly) const;
    Verdict inspectFile() const;
    QString storedVersion() const;
    bool migrationDue(const Verdict &verdict) const;
    bool copyBeforeMigration();
    bool setAside(const QString &aside);
    QString freeName(const QString &stem) const;

    QString file;
    RegisterPrompt *prompt;
    // The store script's own opening waits as long.
    int busyWait = 15000;
    bool migrating = false;
};
