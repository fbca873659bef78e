/*
 * Opens the register by running the store script's init in a short-lived QML engine, and takes
 * back what the attempt created if that fails. open() first records the folder's files and the
 * description's bytes, then makes the folder, then runs the script. Whichever step fails leaves
 * its reason through fail(), and the cleanup compares the disk with that record. The record
 * therefore has to be taken before anything is created.
 */
#include "registeropening.h"

#include "pathtext.h"
#include "platform/privatefolder.h"
#include "registercheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStorageInfo>

#include <cerrno>
#include <memory>

namespace {

// A document that holds nothing but its own copy of the store script.
const char storeDocument[] = "import QtQuick 2.2\n"
                             "import QtQuick.LocalStorage 2.0\n"
                             "import \"qrc:///js/Bdd.js\" as Bdd\n"
                             "QtObject {\n"
                             "    readonly property var store: Bdd\n"
                             "}\n";

// What SQLite keeps beside a database while it writes.
const QStringList companions = { "-journal", "-wal", "-shm" };

QString tr(const char *text)
{
    return QCoreApplication::translate("RegisterOpening", text);
}

// The system's causes a doctor may meet, in plain words; any other in the
// system's own.
QString systemCause(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return tr("accès refusé");
    case ENOENT:
    case ENOTDIR:
        return tr("le chemin qui y mène est refusé par le système");
    case ENOSPC:
    case EDQUOT:
        return tr("le disque est plein");
    case EROFS:
        return tr("le disque est en lecture seule");
    default:
        return qt_error_string(error);
    }
}

// The pattern is a regular expression found anywhere in the text, whatever its case: "locked|busy"
// matches "database is locked".
bool says(const QString &error, const char *pattern)
{
    return error.contains(
        QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
}

} // namespace

RegisterOpening::RegisterOpening(const QString &storagePath)
    : storagePath(storagePath)
    , folder(storagePath + QLatin1String("/Databases"))
{
    // This engine only works out the register's path from the storage folder; the script runs
    // later in another one.
    QQmlEngine engine;
    engine.setOfflineStoragePath(storagePath);
    registerFile = RegisterCheck::registerFile(engine);
}

QString RegisterOpening::file() const
{
    return registerFile;
}

void RegisterOpening::setBusyWait(int milliseconds)
{
    busyWait = milliseconds;
}

bool RegisterOpening::open()
{
    // Results of an earlier attempt are cleared, so open() can be called again on the same object.
    wasBusy = false;
    failure.clear();
    failureDetail.clear();
    madeFolders.clear();
    earlierFiles.clear();
    // Hidden and system files are listed too, or the cleanup would take them for new ones. The
    // paths are later compared as plain strings with registerFile. A folder that does not exist
    // gives an empty list.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        earlierFiles << QDir(folder).filePath(name);
    QFile description(descriptionFile());
    earlierDescription
        = description.open(QIODevice::ReadOnly) ? description.readAll() : QByteArray();

    if (makeFolder() && openThroughStore())
        return true;
    removeWhatWasMade();
    qWarning("Patient register %s cannot be opened: %s (%s)", qUtf8Printable(registerFile),
        qUtf8Printable(PathText::readable(failure)), qUtf8Printable(failureDetail));
    return false;
}

bool RegisterOpening::makeFolder()
{
    QStringList missing;
    // Climbs from the folder to the first ancestor that exists. With /a/b/Databases wanted and
    // only /a present, missing becomes /a/b, /a/b/Databases, the order in which mkdir needs them.
    // A path that is its own parent ends the climb.
    for (QString path = folder; !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString &path : qAsConst(missing)) {
        if (!QDir().mkdir(path)) {
            // Read at once, since any later call, even one that builds the message, may overwrite
            // errno.
            const int error = errno;
            fail(tr("son dossier, %1, ne peut pas être créé (%2)")
                     .arg(PathText::unbroken(folder), systemCause(error)),
                path + QLatin1String(": ") + qt_error_string(error));
            return false;
        }
        // Noted one by one, so that a failure further down still lets the levels already made be
        // removed.
        madeFolders << path;
    }
    // The register of patients is for this user alone.
    PrivateFolder::make(folder);
    return true;
}

bool RegisterOpening::openThroughStore()
{
    QString error;
    bool opened = false;
    {
        // The engine and the script's objects end with this block, before their database
        // connection is closed and removed below.
        QQmlEngine engine;
        engine.setOfflineStoragePath(storagePath);
        QQmlComponent component(&engine);
        component.setData(storeDocument, QUrl(QStringLiteral("qrc:///qml/RegisterOpening.qml")));
        std::unique_ptr<QObject> holder(component.create());
        if (!holder) {
            error = component.errorString();
        } else {
            // Without this, newQObject() would hand the parentless object to the script engine's
            // garbage collector, and holder would delete it a second time.
            QQmlEngine::setObjectOwnership(holder.get(), QQmlEngine::CppOwnership);
            QJSValue store = engine.newQObject(holder.get()).property(QStringLiteral("store"));
            store.property(QStringLiteral("setOpeningWait")).call({ busyWait });
            // The store's opening returns nothing; what comes back is what it threw.
            const QJSValue thrown = store.property(QStringLiteral("init")).call();
            // Any value but undefined counts as a failure, so init must go on returning nothing
            // when it succeeds.
            opened = thrown.isUndefined();
            if (!opened) {
                error = thrown.isError() ? thrown.property(QStringLiteral("message")).toString()
                                         : thrown.toString();
            }
        }
    }
    if (opened)
        return true;

    // The local storage keeps one connection to the register for the whole
    // process, named after its file; a later attempt starts afresh.
    const QString connection = QFileInfo(registerFile).completeBaseName();
    {
        // The false keeps Qt from reopening the connection merely to read its last error. The
        // handle must go out of scope before removeDatabase(), which expects no copy still in use.
        QSqlDatabase database = QSqlDatabase::database(connection, false);
        // A register it could not open at all leaves the local storage
        // without words of its own.
        if (error.isEmpty())
            error = database.lastError().text();
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);

    // Tested before cause(), whose checks of the disk and folder could otherwise hide a lock that
    // may pass by itself.
    if (says(error, "locked|busy"))
        fail(RegisterCheck::busyReason(), error, true);
    else
        fail(cause(error), error);
    return false;
}

QString RegisterOpening::descriptionFile() const
{
    return registerFile.left(registerFile.size() - int(qstrlen(".sqlite"))) + QLatin1String(".ini");
}

void RegisterOpening::fail(const QString &reason, const QString &detail, bool busy)
{
    failure = reason;
    failureDetail = detail;
    wasBusy = busy;
}

QString RegisterOpening::cause(const QString &error) const
{
    // The order of the tests matters. SQLite's "database or disk is full" and "database disk image
    // is malformed" both contain "disk", so the broad "I/O|disk" test has to come after those for
    // "full" and "malformed".
    const QStorageInfo disk(folder);
    if (says(error, "full") || (disk.isValid() && disk.bytesAvailable() == 0))
        return tr("le disque est plein ; libérez de la place sur le disque, puis relancez Orlimo");
    if (!QFileInfo(folder).isWritable() || (disk.isValid() && disk.isReadOnly()))
        return tr("son dossier, %1, n'accepte aucune écriture (droits d'accès, ou disque en "
                  "lecture seule)")
            .arg(PathText::unbroken(folder));
    if (QFileInfo::exists(registerFile) && !QFileInfo(registerFile).isWritable())
        return tr("le fichier est en lecture seule");
    if (says(error, "readonly|read-only|unable to open|can't create"))
        return tr("le fichier ne peut être ni créé ni ouvert (droits d'accès)");
    if (says(error, "malformed|not a database|corrupt"))
        return tr("le fichier est endommagé (incomplet ou abîmé)");
    if (says(error, "I/O|disk"))
        return tr("le disque ne permet pas d'écrire le fichier (erreur d'entrée-sortie)");
    return tr("il n'a pas pu être mis en place pour le widget ; il vient peut-être d'un "
              "autre programme");
}

void RegisterOpening::removeWhatWasMade()
{
    // With no register here before, whatever stands in its name now is the
    // attempt's own; beside an earlier one, a journal may be another
    // program's, which only that program may remove.
    QStringList made;
    if (!earlierFiles.contains(registerFile)) {
        made << registerFile;
        for (const QString &suffix : companions)
            made << registerFile + suffix;
    }
    for (const QString &path : qAsConst(made)) {
        // A journal that already lay here without its register is in earlierFiles and is kept.
        if (!earlierFiles.contains(path) && QFileInfo::exists(path))
            QFile::remove(path);
    }
    // The local storage rewrites the description of a register it creates.
    QFile description(descriptionFile());
    if (!earlierFiles.contains(description.fileName())) {
        description.remove();
    } else if (description.open(QIODevice::ReadOnly)
        && description.readAll() != earlierDescription) {
        // An open QFile cannot be opened again in another mode, so it is closed before the earlier
        // bytes are written back.
        description.close();
        if (description.open(QIODevice::WriteOnly | QIODevice::Truncate))
            description.write(earlierDescription);
    }
    // Innermost first, because rmdir removes only empty folders; one that holds anything else
    // stays.
    for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
        QDir().rmdir(*it);
}
