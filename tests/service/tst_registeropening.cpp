/*
 * Drives a RegisterOpening against real files, making each failure happen for real: a path under
 * /proc, a small mounted tmpfs, a lowered file size limit, a second SQLite connection holding the
 * register. The tests read the database and its .ini back from disk instead of relying on what
 * open() returns. Where the register must stay untouched, a tree() snapshot taken before the
 * opening is compared with one taken after. The store's connection outlives a single opening
 * within the process, so it is removed wherever a test needs the register closed or opened anew.
 */
#include "answeringprompt.h"
#include "registerfiles.h"
#include "service/registercheck.h"
#include "service/registeropening.h"
#include "service/widgetservice.h"

#include <QElapsedTimer>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace RegisterFiles;

namespace {

// Only the file is escaped, since the dots in a path would match any character; what goes in as a
// pattern.
QRegularExpression naming(const QString &file, const QString &what)
{
    return QRegularExpression(QRegularExpression::escape(file) + QLatin1String(".*") + what);
}

// A small file system of its own, for what only a disk can do; root alone
// may mount one.
bool mountDisk(const QString &at, const char *options)
{
    // Without root the mount is not even attempted; either way false tells the caller to skip.
    return ::geteuid() == 0
        && ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options) == 0;
}

} // namespace

// The register opened and brought to the store's layout before any document
// runs: an opening that fails says why, as the doctor can act on it, and
// leaves the register, its folder and everything around them as they were.
class TestRegisterOpening : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstOpeningMakesTheRegister();
    void failedOpeningLeavesEverythingAsItWas_data();
    void failedOpeningLeavesEverythingAsItWas();
    void openingWaitsForTheRegister();
    void serviceLeavesWhenTheRegisterCannotBeOpened();

private:
    std::unique_ptr<QTemporaryDir> scratch;
    // Empty unless the current row mounted a disk; cleanup() relies on it to know what to unmount.
    QString mounted;
};

void TestRegisterOpening::init()
{
    scratch.reset(new QTemporaryDir);
    QVERIFY(scratch->isValid());
}

void TestRegisterOpening::cleanup()
{
    // The local storage keeps its connection for the process; the next test
    // must find its own register anew.
    QSqlDatabase::removeDatabase(storeConnection());
    // The disk goes before the scratch folder that contains it: a mount point cannot be removed,
    // nor files on a read-only disk. The connection is dropped earlier still, as an open file
    // keeps a disk busy.
    if (!mounted.isEmpty())
        ::umount(QFile::encodeName(mounted).constData());
    mounted.clear();
    scratch.reset();
}

void TestRegisterOpening::firstOpeningMakesTheRegister()
{
    RegisterOpening opening(scratch->filePath("storage"));
    QVERIFY(opening.open());
    QCOMPARE(rows(opening.file(), "SELECT COUNT(*) AS n FROM Patients").value(0).value("n"),
        QStringLiteral("0"));
    // Seven characters are the length of ".sqlite", so the description is the .ini of the same
    // base name beside the database.
    const QString description = opening.file().chopped(7) + ".ini";
    QCOMPARE(QSettings(description, QSettings::IniFormat).value("Version").toString(),
        QStringLiteral("1.3"));
    QCOMPARE(QSettings(description, QSettings::IniFormat).value("Name").toString(),
        QStringLiteral("Orlimo"));
    // The mask covers the group (0x0070) and other (0x0007) bits: a folder with 0x7700 gives 0,
    // one with 0x7755 would give 0x0055 and fail.
    QCOMPARE(QFileInfo(QFileInfo(opening.file()).path()).permissions() & 0x0077, 0);
}

void TestRegisterOpening::failedOpeningLeavesEverythingAsItWas_data()
{
    // The cause picks the setup branch in the test; the reason is only a fragment that the full
    // message must contain.
    QTest::addColumn<QByteArray>("cause");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("busy");
    QTest::newRow("folder cannot be created")
        << QByteArray("no folder") << "son dossier, " << false;
    QTest::newRow("a file where a folder goes")
        << QByteArray("file for folder") << "ne peut pas être créé" << false;
    QTest::newRow("file size limit on first start")
        << QByteArray("size limit") << "le disque ne permet pas d'écrire" << false;
    QTest::newRow("full disk on first start")
        << QByteArray("full disk") << "le disque est plein" << false;
    QTest::newRow("read-only disk")
        << QByteArray("read-only") << "n'accepte aucune écriture" << false;
    QTest::newRow("Patients is a view") << QByteArray("view") << "mis en place" << false;
    QTest::newRow("held by another program after the check")
        << QByteArray("held") << "occupé par un autre programme" << true;
}

void TestRegisterOpening::failedOpeningLeavesEverythingAsItWas()
{
    QFETCH(QByteArray, cause);
    QFETCH(QString, reason);
    QFETCH(bool, busy);

    // The snapshot covers root, while the opening is given storage, which may lie deeper or, under
    // /proc, not exist at all.
    QString root = scratch->path();
    QString storage = scratch->filePath("storage");
    if (cause == "no folder") {
        // Not even root may make a folder in /proc.
        root = QStringLiteral("/proc/orlimo-%1").arg(QCoreApplication::applicationPid());
        storage = root + "/storage";
    } else if (cause == "file for folder") {
        QVERIFY(write(scratch->filePath("plain"), "not a folder"));
        storage = scratch->filePath("plain/storage");
    } else if (cause == "full disk" || cause == "read-only") {
        root = scratch->filePath("disk");
        QVERIFY(QDir().mkpath(root));
        if (!mountDisk(root, "size=8k"))
            QSKIP("Needs root, to mount a small disk");
        // Noted before any further check, because a failing QVERIFY returns at once and cleanup()
        // must still unmount.
        mounted = root;
        storage = root + "/storage";
        if (cause == "read-only") {
            // The folders are made while the disk is still writable, so the opening fails on
            // writing and not on a missing folder.
            QVERIFY(QDir().mkpath(storage + "/Databases"));
            QCOMPARE(::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs",
                         MS_REMOUNT | MS_RDONLY, "size=8k"),
                0);
        }
    }
    RegisterOpening opening(storage);
    opening.setBusyWait(300);
    std::unique_ptr<QSqlDatabase> holder;
    if (cause == "view") {
        QVERIFY(QDir().mkpath(QFileInfo(opening.file()).path()));
        QCOMPARE(exec(opening.file(),
                     { "CREATE TABLE Kept (id INTEGER PRIMARY KEY, name TEXT)",
                         "INSERT INTO Kept (name) VALUES ('Martin')",
                         "CREATE VIEW Patients AS SELECT * FROM Kept" }),
            QString());
        // The temporary QSettings writes its file when destroyed at the end of this statement, so
        // the description is already in the snapshot below.
        QSettings(opening.file().chopped(7) + ".ini", QSettings::IniFormat)
            .setValue("Version", "1.3");
    }
    if (cause == "held") {
        // The widget's own register, with one patient; the check has passed,
        // then another program takes the register.
        QVERIFY(opening.open());
        QSqlDatabase::removeDatabase(storeConnection());
        QCOMPARE(
            exec(opening.file(), { "INSERT INTO Patients (name) VALUES ('Martin')" }), QString());
        AnsweringPrompt prompt;
        QVERIFY(RegisterCheck(opening.file(), &prompt).run());
        holder.reset(new QSqlDatabase(QSqlDatabase::addDatabase("QSQLITE", "holder")));
        holder->setDatabaseName(opening.file());
        QVERIFY(holder->open());
        // The transaction belongs to the connection, not to the temporary query, so the lock lasts
        // until the ROLLBACK further down.
        QVERIFY(QSqlQuery(*holder).exec("BEGIN EXCLUSIVE"));
    }
    const QMap<QString, QByteArray> before = tree(root);

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (cause == "size limit") {
        rlimit small = saved;
        // Only the soft limit drops, so it can be raised again. 1024 bytes is less than SQLite's
        // default page of 4096. Without ignoring SIGXFSZ the process would be killed; ignored, the
        // write just fails.
        small.rlim_cur = 1024;
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    QTest::ignoreMessage(QtWarningMsg, naming(opening.file(), "cannot be opened"));
    const bool opened = opening.open();
    // Restored before the first check, since a check that fails returns and would leave the limit
    // on the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);

    QVERIFY(!opened);
    QVERIFY2(opening.reason().contains(reason), qPrintable(opening.reason()));
    QCOMPARE(opening.busy(), busy);
    QVERIFY(!opening.detail().isEmpty());
    QCOMPARE(tree(root), before);
    if (cause == "no folder")
        QVERIFY(!QFileInfo::exists(root));

    // Once the cause is gone, the next opening starts afresh and succeeds.
    if (cause == "held") {
        QVERIFY(QSqlQuery(*holder).exec("ROLLBACK"));
        holder->close();
        // The last QSqlDatabase object must be gone before its connection name is removed.
        holder.reset();
        QSqlDatabase::removeDatabase("holder");
    }
    // Only these two causes are lifted within the test; the others still stand at this point.
    if (cause == "size limit" || cause == "held") {
        QVERIFY(opening.open());
        QCOMPARE(QSettings(opening.file().chopped(7) + ".ini", QSettings::IniFormat)
                     .value("Version")
                     .toString(),
            QStringLiteral("1.3"));
        // Martin's row must have survived the failed opening; after the size limit the register is
        // new and has no patient.
        QCOMPARE(rows(opening.file(), "SELECT name FROM Patients").size(), cause == "held" ? 1 : 0);
    }
}

// The store's opening waits for a register that another program holds as
// long as it is told to, well past the database driver's own few seconds.
void TestRegisterOpening::openingWaitsForTheRegister()
{
    RegisterOpening opening(scratch->filePath("storage"));
    QVERIFY(opening.open());
    QSqlDatabase::removeDatabase(storeConnection());
    const QMap<QString, QByteArray> before = tree(scratch->path());

    std::atomic<bool> locked { false };
    std::atomic<bool> waiting { false };
    std::unique_ptr<QThread> holder(QThread::create([&] {
        {
            // A Qt database connection may be used only in the thread that made it, so it is
            // added, used and removed here. The inner block destroys db and query before the
            // removal.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
            db.setDatabaseName(opening.file());
            db.open();
            QSqlQuery query(db);
            query.exec("BEGIN EXCLUSIVE");
            locked = true;
            // The hold is counted from the moment the main thread is about to open, not from the
            // locking, so a slow start cannot shorten the measured wait.
            while (!waiting)
                QThread::msleep(5);
            // Held longer than the driver would wait by itself.
            QThread::msleep(6500);
            query.exec("ROLLBACK");
        }
        QSqlDatabase::removeDatabase("holder");
    }));
    holder->start();
    QTRY_VERIFY_WITH_TIMEOUT(locked, 30000);

    opening.setBusyWait(60000);
    waiting = true;
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(opening.open(), qPrintable(opening.detail()));
    // The lock is kept 6500 ms after the signal; the 500 ms of slack covers the clock starting
    // slightly later than the signal.
    QVERIFY(clock.elapsed() > 6000);
    QVERIFY(holder->wait(30000));
    QCOMPARE(tree(scratch->path()), before);
}

// The widget itself leaves without a view, after telling why.
void TestRegisterOpening::serviceLeavesWhenTheRegisterCannotBeOpened()
{
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray("/proc/orlimo-data"));
    // Asked for after the variable is changed, so that it names the same path under /proc as the
    // service will use.
    const QString file = RegisterCheck::registerFile(QQmlEngine());
    AnsweringPrompt prompt;
    QTest::ignoreMessage(QtWarningMsg, naming(file, "cannot be opened"));
    {
        // The block ends the service's life before the variable is put back, so its destructor
        // still sees the /proc path.
        WidgetService service(nullptr, &prompt);
        QVERIFY(!service.started());
        QVERIFY(!service.mainWindow());
    }
    qputenv("XDG_DATA_HOME", data);
    QCOMPARE(prompt.stops.size(), 1);
    QVERIFY2(
        prompt.stops.at(0).startsWith(file + ": son dossier, "), qPrintable(prompt.stops.at(0)));
    // One entry, false: the stop was told once and no retry was offered.
    QCOMPARE(prompt.retryOffered, QList<bool> { false });
    QVERIFY(!QFileInfo::exists("/proc/orlimo-data"));
}

QTEST_MAIN(TestRegisterOpening)
#include "tst_registeropening.moc"
