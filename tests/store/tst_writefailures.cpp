/*
 * Makes the register unwritable in several ways, calls the QML store on it, and compares what the
 * calls reported with what the file holds. openStore() and closeStore() bring up and take down a
 * QML engine around the file, call() returns a function's report as a map, and stored() reads the
 * file without the store. One test fills a small disk, or meets a file-size limit where none can
 * be mounted; the other takes away write access to the file, its folder or both. The member flags
 * record what cleanup() has to undo.
 */
#include "../service/registerfiles.h"
#include "service/registerfolder.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace RegisterFiles;

namespace {

using Register = QMap<QString, QString>; // id to name and telephone

// A QML function's result may arrive wrapped in a QJSValue or as a ready map; both become a map
// here, and anything else an empty one.
QVariantMap plain(const QVariant &value)
{
    return value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant().toMap()
                                                       : value.toMap();
}

} // namespace

// The store's writes on a register that refuses them, a real file on a full
// disk or a read-only one: a write reported done is always in the file, a
// refused one throws and leaves the register as it was.
class TestWriteFailures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullDiskAcknowledgesOnlyStoredWrites();
    void readOnlyRegisterRefusesEveryWrite_data();
    void readOnlyRegisterRefusesEveryWrite();

private:
    bool mountSmallDisk(QString *why);
    void openStore();
    void closeStore();
    QVariantMap call(const char *function, const QVariant &a = {}, const QVariant &b = {},
        const QVariant &c = {});
    Register stored();

    std::unique_ptr<QTemporaryDir> storage;
    // Holds the writable copy that is mounted over the register; it has to last until that mount
    // is taken off.
    std::unique_ptr<QTemporaryDir> elsewhere;
    // These three flags are set right after the matching step succeeds, so cleanup() undoes no
    // more than was done, wherever a test stopped.
    bool mounted = false;
    bool fileBound = false;
    bool limited = false;
    rlimit savedLimit {};
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> store;
    QString file;
};

void TestWriteFailures::init()
{
    storage.reset(new QTemporaryDir);
    QVERIFY(storage->isValid());
    file = storage->path() + "/Databases/" + storeConnection() + ".sqlite";
}

// The order matters: the store lets go of the file first, then the file's own mount goes, then the
// disk beneath it, and last the folders, which cannot be removed while something is mounted on
// them. MNT_DETACH takes a mount off even if it is still in use.
void TestWriteFailures::cleanup()
{
    closeStore();
    if (limited)
        setrlimit(RLIMIT_FSIZE, &savedLimit);
    limited = false;
    if (fileBound)
        umount2(qPrintable(file), MNT_DETACH);
    fileBound = false;
    if (mounted)
        umount2(qPrintable(storage->path()), MNT_DETACH);
    mounted = false;
    storage.reset();
    elsewhere.reset();
}

// A disk of 256 kB of its own, as root may mount one.
bool TestWriteFailures::mountSmallDisk(QString *why)
{
    // Fails without the right to mount; `why` is filled in that case alone, and the caller chooses
    // between another way and a skip.
    if (::mount("orlimo-test", qPrintable(storage->path()), "tmpfs", 0, "size=256k,mode=0700")
        == 0) {
        mounted = true;
        return true;
    }
    *why = QStringLiteral("no tmpfs can be mounted here (%1)").arg(qt_error_string(errno));
    return false;
}

void TestWriteFailures::openStore()
{
    engine.reset(new QQmlEngine);
    // Set before the store is created, so that its database opens in this test's folder and `file`
    // points at it.
    engine->setOfflineStoragePath(storage->path());
    // The engine is the parent of the RegisterFolder and deletes it in closeStore().
    engine->rootContext()->setContextProperty(QStringLiteral("registerFolder"),
        new RegisterFolder(storage->path() + QStringLiteral("/Databases"), engine.get()));
    QQmlComponent component(engine.get(),
        QUrl::fromLocalFile(QStringLiteral(TESTS_SOURCE_DIR "/store/StoreAccess.qml")));
    store.reset(component.create());
    QVERIFY2(store, qPrintable(component.errorString()));
    QVariant count;
    QVERIFY(QMetaObject::invokeMethod(store.get(), "open", Q_RETURN_ARG(QVariant, count)));
    // An invalid or negative count means that the opening failed. A read-only register still has
    // to open: its writes are what should be refused.
    QVERIFY2(count.isValid() && count.toInt() >= 0, "the store did not open");
}

void TestWriteFailures::closeStore()
{
    // The store object goes before the engine that runs its code.
    store.reset();
    engine.reset();
    // The local storage keeps its connection for the process.
    QSqlDatabase::removeDatabase(storeConnection());
}

// Calls a store function by name and returns its report, with keys such as "called", "threw",
// "refused" and "reason". A call that did not return gives an empty map, in which "called" and
// "threw" both read as false, a pair that the tests' checks reject.
QVariantMap TestWriteFailures::call(
    const char *function, const QVariant &a, const QVariant &b, const QVariant &c)
{
    QVariant result;
    // invokeMethod() finds a QML function by its number of arguments too, so the call must pass
    // exactly as many as it declares: one for removeList, two for insert, three otherwise.
    const bool invoked = strcmp(function, "removeList") == 0
        ? QMetaObject::invokeMethod(
            store.get(), function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a))
        : strcmp(function, "insert") == 0
        ? QMetaObject::invokeMethod(store.get(), function, Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, a), Q_ARG(QVariant, b))
        : QMetaObject::invokeMethod(store.get(), function, Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, a), Q_ARG(QVariant, b), Q_ARG(QVariant, c));
    const QVariantMap map = plain(result);
    if (!invoked || map.isEmpty())
        qWarning("%s did not return", function);
    else if (map.value("threw").toBool() && !map.value("refused").toBool())
        qWarning("%s threw without a refusal: %s", function,
            qPrintable(map.value("message").toString()));
    return map;
}

// Reads the register straight from the file, as id to "name|phone", so the comparison does not
// rest on the store's own answers.
Register TestWriteFailures::stored()
{
    Register content;
    const auto check = rows(file, "PRAGMA integrity_check");
    if (check.size() != 1 || check.at(0).first() != "ok")
        qWarning("integrity check of %s failed", qPrintable(file));
    for (const auto &row : rows(file, "SELECT id, name, phone FROM Patients"))
        content.insert(row.value("id"), row.value("name") + '|' + row.value("phone"));
    return content;
}

void TestWriteFailures::fullDiskAcknowledgesOnlyStoredWrites()
{
    QString why;
    if (!mountSmallDisk(&why)) {
        // A limit on the size of the files this process writes fails the
        // commits as surely, where no disk can be mounted.
        if (getrlimit(RLIMIT_FSIZE, &savedLimit) != 0)
            QSKIP(qPrintable(why + ", and no file-size limit can be set either"));
    }
    openStore();
    if (QTest::currentTestFailed())
        return;
    // The limit comes after the opening, so that the store can still be created, and leaves 256
    // KiB of growth: a file of 12288 bytes may reach 274432.
    if (!mounted) {
        rlimit small = savedLimit;
        small.rlim_cur = rlim_t(QFileInfo(file).size() + 256 * 1024);
        // By default this signal ends the process on a write past the limit; ignored, it lets the
        // write fail with an error that SQLite can report.
        std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY2(setrlimit(RLIMIT_FSIZE, &small) == 0, qPrintable(why));
        limited = true;
    }

    Register expected;
    int refusals = 0;
    // At 3000 characters a patient, 150 insertions ask for 450000 bytes against the 262144
    // available, so the space runs out well before the loop does.
    const QString phone = QString(3000, QLatin1Char('6'));
    // Goes on after the first refusal, up to ten, so a write that still finds room after one was
    // refused is checked as well.
    for (int i = 0; i < 150 && refusals < 10; ++i) {
        const QString name = QStringLiteral("Patient %1").arg(i);
        const QVariantMap result = call("insert", name, phone);
        if (result.value("threw").toBool()) {
            QVERIFY2(
                result.value("refused").toBool(), qPrintable(result.value("message").toString()));
            QVERIFY(!result.value("called").toBool());
            // A full disk has its own wording; the size limit gives a different error, of which
            // only the mention of the disk is asked.
            QVERIFY2(
                result.value("reason").toString().contains(mounted ? "disque est plein" : "disque"),
                qPrintable(result.value("reason").toString()));
            ++refusals;
        } else {
            QVERIFY(result.value("called").toBool());
            expected.insert(result.value("id").toString(), name + '|' + phone);
        }
    }
    QVERIFY2(refusals > 0, "the disk never filled up");
    QVERIFY(!expected.isEmpty());

    // On the full disk, an update that needs room and a deletion: each is
    // stored whole or refused without a trace.
    const QString first = expected.firstKey();
    const QString bigger = QString(20000, QLatin1Char('7'));
    const QVariantMap update = call("update", first, "Renamed", bigger);
    // Exactly one of the two must hold: the callback ran or the call threw. Both or neither fails.
    QCOMPARE(update.value("called").toBool(), !update.value("threw").toBool());
    if (update.value("called").toBool())
        expected.insert(first, "Renamed|" + bigger);
    // Starts at the second key, which leaves the patient of the update out of the deletion.
    const QStringList doomed = expected.keys().mid(1, 3);
    const QVariantMap removal = call("removeList", doomed);
    QCOMPARE(removal.value("called").toBool(), !removal.value("threw").toBool());
    if (removal.value("called").toBool()) {
        for (const QString &id : doomed)
            expected.remove(id);
    }

    // Closed before the file is read, so that what stored() finds no longer depends on an open
    // store.
    closeStore();
    if (limited)
        setrlimit(RLIMIT_FSIZE, &savedLimit);
    limited = false;
    QCOMPARE(stored(), expected);
}

// What may not be written, and the advice: the file itself, or the folder in
// which SQLite writes its journal beside it (also when the file may be).
void TestWriteFailures::readOnlyRegisterRefusesEveryWrite_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("advice");

    // SQLite needs the folder for its journal, so the folder's advice is expected whenever the
    // folder is read-only, even if the file is too.
    const QString folder = QStringLiteral("Rendez ce dossier modifiable");
    QTest::newRow("file and folder") << false << false << folder;
    QTest::newRow("file only") << false << true << QStringLiteral("Rendez son fichier modifiable");
    QTest::newRow("folder only") << true << false << folder;
}

void TestWriteFailures::readOnlyRegisterRefusesEveryWrite()
{
    QFETCH(bool, fileWritable);
    QFETCH(bool, folderWritable);
    QFETCH(QString, advice);

    QString why;
    const bool root = geteuid() == 0;
    // Without root the mount is not even tried, since plain file rights are enough; as root the
    // test has no other means and skips.
    if (root && !mountSmallDisk(&why))
        QSKIP(qPrintable(why + "; root writes to any file whose rights forbid it"));
    openStore();
    if (QTest::currentTestFailed())
        return;
    // Inserted while writing is still allowed: the update and the deletion further down need a
    // patient that exists.
    Register expected;
    for (const QString &name : { "MARTIN Paul", "DURAND Léa", "Zoé" }) {
        const QVariantMap result = call("insert", name, "0611223344");
        QVERIFY(result.value("called").toBool());
        expected.insert(result.value("id").toString(), name + "|0611223344");
    }
    closeStore();

    const QString folder = QFileInfo(file).absolutePath();
    if (root) {
        // Root may write whatever the rights say; a read-only mount it may not.
        if (fileWritable) {
            // The copy lies outside the small disk. Mounted over the register, it stays writable
            // when the disk around it turns read-only below.
            elsewhere.reset(new QTemporaryDir);
            const QString copy = elsewhere->filePath(QStringLiteral("register.sqlite"));
            QVERIFY(QFile::copy(file, copy));
            QVERIFY2(::mount(qPrintable(copy), qPrintable(file), nullptr, MS_BIND, nullptr) == 0,
                qPrintable(qt_error_string(errno)));
            fileBound = true;
        } else if (folderWritable) {
            // Mounting the file on itself gives it a mount of its own, which can be read-only
            // while its folder is not. This takes two calls, because Linux ignores the read-only
            // flag when a bind mount is first made.
            QVERIFY2(::mount(qPrintable(file), qPrintable(file), nullptr, MS_BIND, nullptr) == 0,
                qPrintable(qt_error_string(errno)));
            fileBound = true;
            QVERIFY2(::mount(nullptr, qPrintable(file), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                         nullptr)
                    == 0,
                qPrintable(qt_error_string(errno)));
        }
        // With neither writable, this remount alone does the work, as the file lies on the same
        // disk.
        if (!folderWritable) {
            QVERIFY2(::mount("orlimo-test", qPrintable(storage->path()), "tmpfs",
                         MS_REMOUNT | MS_RDONLY, nullptr)
                    == 0,
                qPrintable(qt_error_string(errno)));
        }
    } else {
        if (!fileWritable)
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        // The execute right stays, as the file inside the folder could not be reached without it.
        if (!folderWritable)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Makes sure that the preparation took effect, before the refusals are put down to it.
    QCOMPARE(QFileInfo(folder).isWritable(), folderWritable);
    // Taken before the store opens again, so that a change made by the opening itself, or a
    // journal left behind, would show too.
    const QMap<QString, QByteArray> before = folderContent(folder);

    openStore();
    if (QTest::currentTestFailed())
        return;
    const QString id = expected.firstKey();
    // The three calls run in this order on the same open store, so a refusal must not keep the
    // next call from being refused properly.
    const QList<QVariantMap> results { call("insert", "LEROY", "01"),
        call("update", id, "Renamed", "02"), call("removeList", QStringList { id }) };
    for (const QVariantMap &result : results) {
        QVERIFY(result.value("threw").toBool());
        QVERIFY(result.value("refused").toBool());
        QVERIFY(!result.value("called").toBool());
        QVERIFY2(result.value("reason").toString().contains("lecture seule"),
            qPrintable(result.value("message").toString()));
        // Besides saying that the register is read-only, the message has to name the right thing
        // to change, file or folder.
        QVERIFY2(result.value("reason").toString().contains(advice),
            qPrintable(result.value("reason").toString()));
    }
    closeStore();
    QCOMPARE(folderContent(folder), before);
    QCOMPARE(stored(), expected);
    // The owner's rights come back so that the temporary folder can be deleted; as root, cleanup()
    // takes the mounts off instead.
    if (!root) {
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QTEST_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
