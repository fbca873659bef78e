/*
 * Runs the widget's executable against registers, which are SQLite files, that cannot be made, are
 * refused or are locked, and answers its message box with keys sent through xdotool. A test points
 * the widget at a folder through environment variables, launches it, waits for a window and then
 * looks at its output and state. An sqlite3 process plays the other program that holds the
 * register, and a separate connection confirms the lock. Child processes are collected in one
 * list, which cleanup() kills before it unmounts and removes the folder.
 */
#include "../service/registerfiles.h"
#include "owndisplay.h"
#include "service/registeropening.h"

#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether another connection holds `file` locked: a read gives up at once.
bool locked(const QString &file)
{
    bool held = false;
    {
        // Named and kept to an inner scope, because removeDatabase() wants no QSqlDatabase or
        // query left that still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "probe");
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0;QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        // Opening alone does not touch the file's locks; the SELECT is the first read, and fails
        // with "database is locked" while another connection holds it exclusively. Any other
        // failure, such as a missing file, counts as not locked.
        held = db.open() && !query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))
            && query.lastError().text().contains(QLatin1String("locked"));
    }
    QSqlDatabase::removeDatabase("probe");
    return held;
}

} // namespace

// The real executable on a register it cannot open, or that another program
// holds: a box names the file and says why, and leaving ends with 1 and
// changes nothing; trying again once the register is free starts the widget.
class TestRegisterStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startThatCannotOpenTheRegisterSaysWhy_data();
    void startThatCannotOpenTheRegisterSaysWhy();
    void tryingAgainOnceTheRegisterIsFreeStarts();

private:
    QProcess *launch(const QProcessEnvironment &environment, const QStringList &wrapper = {});
    // The one window the widget shows, once it shows one.
    QString boxOf(QProcess *widget);
    // Makes the widget's own register, holding one patient, under `data`.
    QString makeRegister(const QString &data);
    // Another program, holding `file` locked until release().
    void hold(const QString &file);
    void release();

    OwnDisplay display;
    QProcessEnvironment onDisplay;
    QString dataRoot;
    QString mounted;
    std::vector<std::unique_ptr<QProcess>> processes;
    // Points into processes, and is null when nothing is held, so release() may be called twice:
    // by a test and again by cleanup().
    QProcess *holder = nullptr;
    QString held;
};

void TestRegisterStart::initTestCase()
{
    const QString failure = display.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    onDisplay = display.environment();
    // No statistics post leaves the test machine.
    onDisplay.insert(QStringLiteral("ORLIMO_DEPLOYMENT_FILE"), QDir::temp().filePath("none"));
    // A file-size limit must cut a write short, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestRegisterStart::init()
{
    dataRoot = QDir::temp().filePath(QStringLiteral("data-%1").arg(QTest::currentDataTag()));
    QDir(dataRoot).removeRecursively();
    QVERIFY(QDir().mkpath(dataRoot));
}

// The order matters: the lock holder is ended first, then the other processes, because a mounted
// disk still in use cannot be unmounted, and a folder that is a mount point cannot be removed.
void TestRegisterStart::cleanup()
{
    release();
    for (const auto &process : processes) {
        process->kill();
        process->waitForFinished();
    }
    processes.clear();
    if (!mounted.isEmpty())
        ::umount(QFile::encodeName(mounted).constData());
    mounted.clear();
    QDir(dataRoot).removeRecursively();
}

// The first word of wrapper becomes the program and the executable its last argument: { prlimit,
// --fsize=1024 } runs prlimit with --fsize=1024 and the widget's path. Without a wrapper the
// widget is the program itself. The process stays owned by processes, so callers must not delete
// it.
QProcess *TestRegisterStart::launch(
    const QProcessEnvironment &environment, const QStringList &wrapper)
{
    processes.emplace_back(new QProcess);
    QProcess *process = processes.back().get();
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments = wrapper;
    arguments << QStringLiteral(DRAVIKORLIMO_PATH);
    const QString program = arguments.takeFirst();
    process->start(program, arguments);
    return process;
}

QString TestRegisterStart::boxOf(QProcess *widget)
{
    QStringList windows;
    QElapsedTimer clock;
    clock.start();
    // The check waits 15 s for a register another program holds.
    while (windows.isEmpty() && widget->state() == QProcess::Running && clock.elapsed() < 60000) {
        // qWait() runs the event loop, which is what lets QProcess notice that the widget has
        // ended.
        QTest::qWait(100);
        windows = display.visibleWindows(widget);
    }
    return windows.size() == 1 ? windows.at(0) : QString();
}

QString TestRegisterStart::makeRegister(const QString &data)
{
    RegisterOpening opening(data + QLatin1String("/DravikOrlimo/QML/OfflineStorage"));
    if (!opening.open())
        return QString();
    QSqlDatabase::removeDatabase(RegisterFiles::storeConnection());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "maker");
        db.setDatabaseName(opening.file());
        db.open();
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO Patients (name) VALUES ('Martin')"));
    }
    QSqlDatabase::removeDatabase("maker");
    return opening.file();
}

void TestRegisterStart::hold(const QString &file)
{
    processes.emplace_back(new QProcess);
    holder = processes.back().get();
    held = file;
    holder->start(QStringLiteral("sqlite3"), { file });
    QVERIFY2(holder->waitForStarted(), "sqlite3 is missing (tools/packages.txt: sqlite3)");
    // EXCLUSIVE takes the lock at once instead of at the first write. The text is only queued
    // here, so the check below repeats until a probe finds the file locked.
    holder->write("BEGIN EXCLUSIVE;\n");
    QTRY_VERIFY_WITH_TIMEOUT(locked(file), 30000);
}

void TestRegisterStart::release()
{
    if (!holder)
        return;
    holder->write("ROLLBACK;\n.quit\n");
    holder->closeWriteChannel();
    holder->waitForFinished(30000);
    holder = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!locked(held), 30000);
}

void TestRegisterStart::startThatCannotOpenTheRegisterSaysWhy_data()
{
    // cause picks the preparation, reason is a piece of the French text expected on standard
    // error, and key is sent to the box: Escape and Return must both quit.
    QTest::addColumn<QByteArray>("cause");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("key");
    QTest::newRow("HOME not writable") << QByteArray("home") << "ne peut pas être créé"
                                       << "Escape";
    QTest::newRow("full disk on first start") << QByteArray("full") << "le disque est plein"
                                              << "Return";
    QTest::newRow("file size limit on first start")
        << QByteArray("size limit") << "le disque ne permet pas d'écrire"
        << "Escape";
    QTest::newRow("Patients is a view") << QByteArray("view") << "une vue"
                                        << "Return";
    QTest::newRow("held past the wait") << QByteArray("held") << "occupé"
                                        << "Escape";
}

void TestRegisterStart::startThatCannotOpenTheRegisterSaysWhy()
{
    QFETCH(QByteArray, cause);
    QFETCH(QString, reason);
    QFETCH(QString, key);
    QProcessEnvironment environment = onDisplay;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataRoot);
    QString root = dataRoot;
    QStringList wrapper;
    const QString databases
        = dataRoot + QLatin1String("/DravikOrlimo/QML/OfflineStorage/Databases");
    QString file = databases + QLatin1Char('/') + RegisterFiles::storeConnection()
        + QLatin1String(".sqlite");
    if (cause == "home") {
        // Not even root may make a folder in /proc.
        root = QStringLiteral("/proc/orlimo-home");
        // Without XDG_DATA_HOME the data folder falls back to .local/share under HOME, hence the
        // longer path in file.
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        environment.insert(QStringLiteral("HOME"), root);
        file = root + QLatin1String("/.local/share/DravikOrlimo/QML/OfflineStorage/Databases/")
            + RegisterFiles::storeConnection() + QLatin1String(".sqlite");
    } else if (cause == "full") {
        if (::geteuid() != 0
            || ::mount("tmpfs", QFile::encodeName(dataRoot).constData(), "tmpfs", 0, "size=8k")
                != 0)
            QSKIP("Needs root, to mount a small disk");
        // Set only after the mount has worked, since cleanup() unmounts whatever is named here.
        mounted = dataRoot;
    } else if (cause == "size limit") {
        // An ignored signal stays ignored across exec, so the SIG_IGN set in initTestCase()
        // reaches the widget, and a write past 1024 bytes fails with an error instead of killing
        // it.
        wrapper = QStringList { QStringLiteral("prlimit"), QStringLiteral("--fsize=1024") };
    } else if (cause == "view") {
        QVERIFY(QDir().mkpath(databases));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "maker");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // The view offers these columns under the name Patients, so a plain SELECT from it
            // would work; only its kind in the schema tells it from a table.
            QVERIFY(
                query.exec("CREATE TABLE Kept (id INTEGER PRIMARY KEY, genderMale, name, phone, "
                           "created, test, test_date, rdv1, date1, confirmation, "
                           "confirmation_date, rdv2, date2, rdv3, date3, notification_date)"));
            QVERIFY(query.exec("INSERT INTO Kept (name) VALUES ('Martin')"));
            QVERIFY(query.exec("CREATE VIEW Patients AS SELECT * FROM Kept"));
        }
        QSqlDatabase::removeDatabase("maker");
        // Cuts ".sqlite", 7 characters, and puts ".ini" in its place. The temporary QSettings
        // writes its file when it is destroyed, at the end of this statement and so before the
        // tree is recorded.
        QSettings(file.chopped(7) + ".ini", QSettings::IniFormat).setValue("Version", "1.3");
    } else if (cause == "held") {
        QCOMPARE(makeRegister(dataRoot), file);
        hold(file);
    }
    const QMap<QString, QByteArray> before = RegisterFiles::tree(root);

    QProcess *widget = launch(environment, wrapper);
    QVERIFY(widget->waitForStarted());
    const QString box = boxOf(widget);
    if (box.isEmpty())
        QFAIL(widget->readAllStandardError().constData());
    // Titled as every box of the widget: by the program's name.
    QCOMPARE(display.xdotool({ QStringLiteral("getwindowname"), box }).trimmed(),
        QFileInfo(QStringLiteral(DRAVIKORLIMO_PATH)).fileName());
    // "Quitter" is the default and Escape.
    display.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), box,
        QStringLiteral("key"), key });
    QVERIFY(widget->waitForFinished(30000));
    // Checked first because the exit code means nothing after a crash.
    QCOMPARE(widget->exitStatus(), QProcess::NormalExit);
    QCOMPARE(widget->exitCode(), 1);

    // The output says it for support, with the file and the reason.
    const QString errors = QString::fromLocal8Bit(widget->readAllStandardError());
    QVERIFY2(errors.contains(file) && errors.contains(reason), qPrintable(errors));
    release();
    QCOMPARE(RegisterFiles::tree(root), before);
    if (cause == "home")
        QVERIFY(!QFileInfo::exists(root));
}

void TestRegisterStart::tryingAgainOnceTheRegisterIsFreeStarts()
{
    QProcessEnvironment environment = onDisplay;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataRoot);
    const QString file = makeRegister(dataRoot);
    QVERIFY(!file.isEmpty());
    hold(file);

    QProcess *widget = launch(environment);
    QVERIFY(widget->waitForStarted());
    const QString box = boxOf(widget);
    if (box.isEmpty())
        QFAIL(widget->readAllStandardError().constData());
    // Only now, with the box up: released any earlier, the register could open at once and no box
    // would appear. It must also be free before the keys ask for another try.
    release();
    // From "Quitter", the default, to "Réessayer".
    display.xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), box,
        QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space") });

    // The widget starts: it counts the register's one patient.
    QByteArray traced;
    QElapsedTimer clock;
    clock.start();
    while (!traced.contains("icon ") && widget->state() == QProcess::Running
        && clock.elapsed() < 60000) {
        widget->waitForReadyRead(100);
        // Each read empties the buffer, so the pieces are gathered; a searched word may be split
        // between two reads.
        traced += widget->readAllStandardError();
    }
    QVERIFY2(traced.contains("icon "), traced.constData());
    QVERIFY2(traced.contains("locked by another program"), traced.constData());
    QCOMPARE(widget->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestRegisterStart)
#include "tst_registerstart.moc"
