#include "registercheck.h"

#include "pathtext.h"
#include "registerprompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace {

const char connectionName[] = "orlimo-register-check";
const char databaseName[] = "Orlimo";

// The columns of Patients that the store reads, as the store script lays
// them out; SQLite compares column names without regard to case.
const QStringList storeColumns = { "id", "genderMale", "name", "phone", "created", "test",
    "test_date", "rdv1", "date1", "confirmation", "confirmation_date", "rdv2", "date2", "rdv3",
    "date3", "notification_date" };

// The versions whose table the store rewrites to its current layout at its
// opening; any other version it leaves as it is.
const QStringList migratedVersions = { "", "1.0", "1.1", "1.2" };

// SQLite's primary result codes that matter here.
const int sqliteBusy = 5;
const int sqliteLocked = 6;
const int sqliteReadOnly = 8; // also: a journal to roll back, which a reader cannot

// Codes that say a file cannot be read, in the doctor's words.
const struct Refusal {
    int code;
    const char *reason;
} refusals[] = {
    { 26, "ce n'est pas un registre : son contenu est illisible" }, // SQLITE_NOTADB
    { 11, "le fichier est endommagé (incomplet ou abîmé)" }, // SQLITE_CORRUPT
    { 3, "le fichier ne peut pas être ouvert (droits d'accès)" }, // SQLITE_PERM
    { 14, "le fichier ne peut pas être ouvert (droits d'accès)" }, // SQLITE_CANTOPEN
    { 23, "le fichier ne peut pas être ouvert (droits d'accès)" }, // SQLITE_AUTH
    { 10, "le disque ne permet pas de lire le fichier" }, // SQLITE_IOERR
    { sqliteReadOnly, "le fichier ne peut pas être remis en ordre" },
};

// Files SQLite keeps beside a database, which belong with it.
const QStringList companions = { "-journal", "-wal", "-shm" };

QString tr(const char *text)
{
    return QCoreApplication::translate("RegisterCheck", text);
}

// The n-th name made from `stem`: the stem itself, then stem-2, stem-3...
QString numbered(const QString &stem, int n)
{
    return n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
}

// Whether `file` holds exactly the bytes of `original`.
bool sameBytes(const QString &file, const QString &original)
{
    QFile a(file);
    QFile b(original);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(1 << 16) != b.read(1 << 16))
            return false;
    }
    return true;
}

// Copies `from` to `to` whole or not at all: `to` appears only once every
// byte is written, and stays only once it reads back the same. A file-size
// limit or a full disk may cut a write short without an error from Qt.
bool copyWhole(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = target.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        if (block.isEmpty() || target.write(block) != block.size()) {
            *error = block.isEmpty() ? source.errorString() : QStringLiteral("short write");
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit()) {
        *error = target.errorString();
        return false;
    }
    if (!sameBytes(to, from)) {
        QFile::remove(to); // our own copy, and a wrong one
        *error = QStringLiteral("the copy does not read back the same");
        return false;
    }
    return true;
}

} // namespace

RegisterCheck::RegisterCheck(const QString &file, RegisterPrompt *prompt)
    : file(file)
    , prompt(prompt)
{
}

QString RegisterCheck::busyReason()
{
    return tr("le fichier reste occupé par un autre programme (une sauvegarde, peut-être) ; "
              "réessayez dans un moment");
}

QString RegisterCheck::registerFile(const QQmlEngine &engine)
{
    return engine.offlineStorageDatabaseFilePath(QLatin1String(databaseName))
        + QLatin1String(".sqlite");
}

void RegisterCheck::setBusyWait(int milliseconds)
{
    busyWait = milliseconds;
}

bool RegisterCheck::run()
{
    bool retry = false;
    bool go = false;
    do {
        go = runOnce(&retry);
    } while (retry);
    return go;
}

bool RegisterCheck::runOnce(bool *retry)
{
    *retry = false;
    if (!QFileInfo::exists(file))
        return true;

    Verdict verdict = inspectFile();
    if (verdict.state == State::Readable && !verdict.kind.isEmpty()
        && verdict.kind != QLatin1String("table")) {
        // The store can neither write into it nor put its table in its place.
        verdict.state = State::Unreadable;
        verdict.reason = verdict.kind == QLatin1String("view")
            ? tr("sa table des patients est en fait une vue, où le widget ne peut rien "
                 "enregistrer ; il vient sans doute d'un autre programme")
            : tr("le nom de sa table des patients est pris par autre chose qu'une table ; "
                 "il vient sans doute d'un autre programme");
        verdict.detail = QStringLiteral("Patients is a %1, not a table").arg(verdict.kind);
    }
    if (verdict.state == State::Readable && verdict.hasTable) {
        // A table the store rewrites needs its name column; one it reads as
        // it is needs every column.
        const QStringList needed = migrationDue(verdict) ? QStringList { "name" } : storeColumns;
        QStringList missing;
        for (const QString &column : needed) {
            if (!verdict.columns.contains(column.toLower()))
                missing << column;
        }
        if (!missing.isEmpty()) {
            verdict.state = State::Unreadable;
            verdict.reason = tr("sa table des patients n'a pas la forme attendue "
                                "(il y manque : %1) ; il vient sans doute d'un autre programme")
                                 .arg(missing.join(QLatin1String(", ")));
        }
    }

    if (verdict.state == State::Busy) {
        qWarning("Patient register %s stays locked by another program: %s (%s)",
            qUtf8Printable(file), qUtf8Printable(busyReason()), qUtf8Printable(verdict.detail));
        *retry = prompt->cannotStart(file, busyReason(), true) == RegisterPrompt::Retry;
        return false;
    }
    if (verdict.state != State::Readable) {
        qWarning("Patient register %s cannot be read: %s (%s)", qUtf8Printable(file),
            qUtf8Printable(verdict.reason), qUtf8Printable(verdict.detail));
        const QString aside = freeName(file + QLatin1String(".unreadable-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        if (prompt->unreadable(file, verdict.reason, aside) != RegisterPrompt::SetAside) {
            qWarning("Patient register %s left as it is; leaving", qUtf8Printable(file));
            return false;
        }
        return setAside(aside);
    }
    migrating = migrationDue(verdict);
    return !migrating || copyBeforeMigration();
}

bool RegisterCheck::confirmMigration()
{
    if (!migrating || storedVersion() == QLatin1String("1.3"))
        return true;
    // The version may have failed to be recorded after the table was
    // rewritten; the table itself tells.
    QStringList expected;
    for (const QString &column : storeColumns)
        expected << column.toLower();
    const Verdict verdict = inspect(file, true);
    if (verdict.state == State::Readable && verdict.columns == expected)
        return true;

    const QStorageInfo disk(QFileInfo(file).absolutePath());
    const QString cause = disk.isValid() && disk.bytesAvailable() < QFileInfo(file).size()
        ? tr("le disque est plein")
        : !QFileInfo(file).isWritable() || disk.isReadOnly()
        ? tr("le fichier est en lecture seule")
        : tr("ses données ne se laissent pas reprendre telles quelles");
    qWarning("Patient register %s was not brought to the current layout (%s); leaving",
        qUtf8Printable(file), qUtf8Printable(cause));
    prompt->cannotStart(file,
        tr("sa mise à jour pour cette version n'a pas pu se faire (%1). Il est resté tel qu'il "
           "était, et la copie faite avant est dans le même dossier")
            .arg(cause));
    return false;
}

RegisterCheck::Verdict RegisterCheck::inspectFile() const
{
    Verdict verdict = inspect(file, true);
    if (verdict.state != State::NeedsRollback)
        return verdict;
    // A transaction cut short left its journal: SQLite rolls it back at the
    // store's opening, which a connection that never writes cannot do. The
    // register is judged as it will be then, on a copy.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("register.sqlite"));
    QString error;
    if (!folder.isValid() || !copyWhole(file, copy, &error)
        || !copyWhole(file + QLatin1String("-journal"), copy + QLatin1String("-journal"), &error)) {
        verdict.state = State::Unreadable;
        verdict.reason = tr("le fichier attend d'être remis en ordre et ne peut pas être copié "
                            "pour être examiné");
        verdict.detail = error;
        return verdict;
    }
    verdict = inspect(copy, false);
    if (verdict.state == State::NeedsRollback)
        verdict.state = State::Unreadable;
    return verdict;
}

RegisterCheck::Verdict RegisterCheck::inspect(const QString &path, bool readOnly) const
{
    Verdict verdict;
    auto refuse = [&verdict, &path](const QSqlError &error) {
        verdict.detail = error.text();
        // Qt may hand over SQLite's extended codes; the primary code is the
        // low byte.
        const int code = error.nativeErrorCode().toInt() & 0xff;
        if (code == sqliteBusy || code == sqliteLocked) {
            verdict.state = State::Busy;
            return;
        }
        verdict.state
            = code == sqliteReadOnly && QFileInfo::exists(path + QLatin1String("-journal"))
            ? State::NeedsRollback
            : State::Unreadable;
        verdict.reason = tr("le fichier ne peut pas être lu");
        for (const Refusal &refusal : refusals) {
            if (refusal.code == code)
                verdict.reason = tr(refusal.reason);
        }
    };

    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(connectionName));
        db.setDatabaseName(path);
        // A lock held by another program is waited for, up to busyWait.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait);
        if (readOnly)
            options += QLatin1String(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            refuse(db.lastError());
        } else {
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
                refuse(check.lastError());
            } else {
                QStringList findings;
                while (check.next())
                    findings << check.value(0).toString();
                if (findings != QStringList { QStringLiteral("ok") }) {
                    verdict.state = State::Unreadable;
                    verdict.reason = tr("le fichier est endommagé (incomplet ou abîmé)");
                    verdict.detail = findings.join(QLatin1String("; "));
                }
            }
            QSqlQuery kind(db);
            if (verdict.state == State::Readable
                && !kind.exec(QStringLiteral(
                    "SELECT type FROM sqlite_master WHERE lower(name) = 'patients'")))
                refuse(kind.lastError());
            // Tables, views, indexes and triggers share one set of names.
            if (verdict.state == State::Readable && kind.next())
                verdict.kind = kind.value(0).toString();
            QSqlQuery columns(db);
            if (verdict.state == State::Readable
                && !columns.exec(QStringLiteral("PRAGMA table_info(Patients)")))
                refuse(columns.lastError());
            while (verdict.state == State::Readable && columns.next()) {
                verdict.hasTable = true;
                verdict.columns << columns.value(1).toString().toLower();
            }
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    return verdict;
}

QString RegisterCheck::storedVersion() const
{
    const QString description
        = file.left(file.size() - int(qstrlen(".sqlite"))) + QLatin1String(".ini");
    return QSettings(description, QSettings::IniFormat).value(QStringLiteral("Version")).toString();
}

bool RegisterCheck::migrationDue(const Verdict &verdict) const
{
    return verdict.hasTable && migratedVersions.contains(storedVersion());
}

bool RegisterCheck::copyBeforeMigration()
{
    const QString version = storedVersion();
    const QString stem = file + QLatin1String(".before-")
        + (version.isEmpty() ? QStringLiteral("unversioned") : version);
    const QString journal = file + QLatin1String("-journal");
    // A start that stopped after its copy (or a version that could not be
    // recorded) finds the same copy again: no second one piles up.
    for (int n = 1; !QFileInfo::exists(journal) && QFileInfo::exists(numbered(stem, n)); ++n) {
        if (sameBytes(numbered(stem, n), file)) {
            qInfo("Patient register %s already copied to %s", qUtf8Printable(file),
                qUtf8Printable(numbered(stem, n)));
            return true;
        }
    }
    const QString copy = freeName(stem);
    QString error;
    bool copied = copyWhole(file, copy, &error);
    if (copied && QFileInfo::exists(journal)) {
        copied = copyWhole(journal, copy + QLatin1String("-journal"), &error);
        if (!copied)
            QFile::remove(copy); // our own copy, useless without its journal
    }
    if (copied) {
        qInfo("Patient register %s copied to %s before its table is brought to the current "
              "layout",
            qUtf8Printable(file), qUtf8Printable(copy));
        return true;
    }

    const QStorageInfo disk(QFileInfo(file).absolutePath());
    const bool full = disk.isValid() && disk.bytesAvailable() < QFileInfo(file).size();
    qWarning("Patient register %s could not be copied to %s before its update: %s",
        qUtf8Printable(file), qUtf8Printable(copy), qUtf8Printable(error));
    prompt->cannotStart(file,
        tr("il doit être mis à jour, et la copie de sécurité qui se fait avant, %1, "
           "n'a pas pu être écrite (%2). Le registre n'a pas été modifié")
            .arg(PathText::unbroken(copy),
                full ? tr("le disque est plein") : tr("le dossier refuse l'écriture")));
    return false;
}

bool RegisterCheck::setAside(const QString &aside)
{
    if (!QFile::rename(file, aside)) {
        qWarning("Patient register %s could not be renamed to %s", qUtf8Printable(file),
            qUtf8Printable(aside));
        prompt->cannotStart(file,
            tr("il n'a pas pu être renommé en %1 (droits d'accès ?). Il n'a pas été modifié")
                .arg(PathText::unbroken(aside)));
        return false;
    }
    // A journal left beside a new register would be applied to it: it goes
    // with the file it belongs to, or everything goes back as it was.
    QStringList moved;
    for (const QString &suffix : companions) {
        if (!QFileInfo::exists(file + suffix))
            continue;
        if (!QFile::rename(file + suffix, aside + suffix)) {
            qWarning("Patient register %s: its %s could not be set aside with it; left as it was",
                qUtf8Printable(file), qUtf8Printable(suffix));
            for (const QString &back : qAsConst(moved))
                QFile::rename(aside + back, file + back);
            QFile::rename(aside, file);
            prompt->cannotStart(
                file, tr("son journal n'a pas pu être renommé avec lui. Il n'a pas été modifié"));
            return false;
        }
        moved << suffix;
    }
    qWarning("Patient register %s set aside as %s; starting with an empty register",
        qUtf8Printable(file), qUtf8Printable(aside));
    return true;
}

QString RegisterCheck::freeName(const QString &stem) const
{
    int n = 1;
    while (QFileInfo::exists(numbered(stem, n))
        || QFileInfo::exists(numbered(stem, n) + QLatin1String("-journal")))
        ++n;
    return numbered(stem, n);
}
