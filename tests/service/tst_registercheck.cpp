/*
 * Builds patient registers in good, damaged, foreign, locked and outdated states and checks what
 * RegisterCheck does with them before the store opens them. The tests prepare a file at the path
 * found by init, run the check with an AnsweringPrompt that records the questions and supplies the
 * answers, then compare the bytes, rows or folder content with what was there before. Where a
 * migration is tested the order is run, openStore, which does the rewriting, and confirmMigration
 * where its result matters. The box tests press buttons and keys in the real RegisterBox through
 * BoxAnswer, and the last test takes the same choices through WidgetService.
 */
#include "answeringprompt.h"
#include "boxanswer.h"
#include "registerfiles.h"
#include "service/registerbox.h"
#include "service/registercheck.h"
#include "service/widgetservice.h"

#include <QLabel>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <csignal>
#include <sys/resource.h>

using namespace RegisterFiles;

namespace {

// The closing parenthesis is left out on purpose: callers append ")" for the plain layout or, for
// instance, ", extra TEXT)" for a table with one more column. Used as it stands, the statement is
// not valid SQL.
const QString currentLayout = QStringLiteral(
    "CREATE TABLE Patients (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "genderMale tinyint(1) NOT NULL DEFAULT '0', name TEXT COLLATE NOCASE NOT NULL, "
    "phone TEXT DEFAULT '', created date, test tinyint(1) DEFAULT 0, test_date date DEFAULT '', "
    "rdv1 tinyint(1) DEFAULT 0, date1 date DEFAULT '', confirmation tinyint(1) DEFAULT 0, "
    "confirmation_date date DEFAULT '', rdv2 tinyint(1) DEFAULT 0, date2 date DEFAULT '', "
    "rdv3 tinyint(1) DEFAULT 0, date3 date DEFAULT '', notification_date date DEFAULT ''");

// Returns one INSERT per patient, numbered from 1, without an id, so SQLite assigns it.
// patients(3) gives "Patient 1" to "Patient 3"; a long phone is the way to make the file grow. The
// table must come first in the list handed to exec.
QStringList patients(int count, const QString &phone = QStringLiteral("0611223344"))
{
    QStringList statements;
    for (int i = 1; i <= count; ++i)
        statements << QStringLiteral("INSERT INTO Patients (name, phone, created) VALUES "
                                     "('Patient %1', '%2', '2014-04-10')")
                          .arg(i)
                          .arg(phone);
    return statements;
}

// Matches a warning that names the file first and has the phrase later on the same line. The path
// is escaped because its dots would otherwise match any character; the phrase is not, so it is
// read as a pattern.
QRegularExpression naming(const QString &file, const QString &what)
{
    return QRegularExpression(QRegularExpression::escape(file) + QLatin1String(".*") + what);
}

} // namespace

// The look at the register before the documents open it: an unreadable one
// is never changed and never taken for an empty one; one that only another
// program holds is waited for; one about to be rewritten is copied first.
class TestRegisterCheck : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and each of its data rows, so no
    // row sees the files of the one before in the temporary folder.
    void init();
    void cleanup();
    void registerFileIsTheStoresFile();
    void readableRegistersPass_data();
    void readableRegistersPass();
    void unreadableRegisterIsLeftAsItWas_data();
    void unreadableRegisterIsLeftAsItWas();
    void setAsideKeepsTheFileAndStartsEmpty();
    void busyRegisterIsWaitedFor();
    void registerBusyPastTheWaitIsNotCalledDamaged();
    void migrationCopiesTheRegisterFirst_data();
    void migrationCopiesTheRegisterFirst();
    void failedMigrationStopsTheStart();
    void copyThatCannotBeWrittenStopsTheMigration();
    void boxNamesTheFileAndLeavesByDefault_data();
    void boxNamesTheFileAndLeavesByDefault();
    void stopBoxLeavesByDefault_data();
    void stopBoxLeavesByDefault();
    void pathStaysWholeInTheBoxes_data();
    void pathStaysWholeInTheBoxes();
    // Qt Test runs the slots in the order of their declaration, and this test has to stay last, so
    // new tests belong above it.
    void serviceLeavesOrStartsEmpty_data();
    void serviceLeavesOrStartsEmpty();

private:
    // Opens the store as a document does, in an engine of its own on the
    // test's folder; the number of patients, or -1 when the opening failed.
    int openStore();
    // Cuts the seven characters of ".sqlite" and puts ".ini" in their place: "abc.sqlite" gives
    // "abc.ini". It relies on the register's name having that ending.
    QString descriptionFile() const { return file.left(file.size() - 7) + ".ini"; }
    void setVersion(const QString &version);

    // Owns the folder on disk: resetting it deletes the register, its description and any copies
    // made beside them.
    std::unique_ptr<QTemporaryDir> storage;
    QString folder;
    QString file;
};

void TestRegisterCheck::init()
{
    storage.reset(new QTemporaryDir);
    QVERIFY(storage->isValid());
    // This engine only serves to compute the path. It needs the same storage path as the one in
    // openStore, or the tests would prepare one file and the store would open another.
    QQmlEngine engine;
    engine.setOfflineStoragePath(storage->path());
    file = RegisterCheck::registerFile(engine);
    folder = QFileInfo(file).absolutePath();
    // SQLite creates a missing file but not a missing folder, and most tests write the register
    // before a store has been opened here.
    QVERIFY(QDir().mkpath(folder));
}

void TestRegisterCheck::cleanup()
{
    storage.reset();
}

int TestRegisterCheck::openStore()
{
    // Stays -1 unless the script returns a value, so a failed opening cannot be mistaken for an
    // empty register, which gives 0.
    int count = -1;
    {
        // The inner block destroys the object, the component and the engine, in that order, before
        // the connection is removed below.
        QQmlEngine engine;
        engine.setOfflineStoragePath(storage->path());
        QQmlComponent component(&engine);
        // The script returns n straight after getNumber, so the count is there only if the
        // callback has run by then; otherwise -1 comes back.
        component.setData("import QtQuick 2.2\n"
                          "import QtQuick.LocalStorage 2.0\n"
                          "import \"qrc:///js/Bdd.js\" as Bdd\n"
                          "QtObject {\n"
                          "    function open() {\n"
                          "        Bdd.init()\n"
                          "        var n = -1\n"
                          "        Bdd.getNumber(function (row) { n = row.count })\n"
                          "        return n\n"
                          "    }\n"
                          "}\n",
            QUrl::fromLocalFile(storage->filePath("Opener.qml")));
        std::unique_ptr<QObject> opener(component.create());
        // A script that does not compile gives the same -1 as a store that does not open; the
        // warning tells the two apart in the test log.
        if (!opener) {
            qWarning("%s", qPrintable(component.errorString()));
            return -1;
        }
        QVariant result;
        // When the script yields no value, for example because init threw, the variant holds
        // nothing usable as a count and -1 is kept.
        QMetaObject::invokeMethod(opener.get(), "open", Q_RETURN_ARG(QVariant, result));
        if (result.isValid())
            count = result.toInt();
    }
    // The local storage keeps its connection for the process; the next
    // opening must find the file anew.
    QSqlDatabase::removeDatabase(storeConnection());
    return count;
}

void TestRegisterCheck::setVersion(const QString &version)
{
    // QSettings writes the file when this local object is destroyed at the end of the function, so
    // the version is on disk before the caller goes on to the check.
    QSettings description(descriptionFile(), QSettings::IniFormat);
    description.setValue("Version", version);
}

// The other tests rest on this one: it lets the local storage create a register by itself and
// shows that it appears at the path RegisterCheck computed, with the description at
// descriptionFile.
void TestRegisterCheck::registerFileIsTheStoresFile()
{
    QCOMPARE(openStore(), 0);
    QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
    QCOMPARE(QSettings(descriptionFile(), QSettings::IniFormat).value("Version").toString(),
        QStringLiteral("1.3"));
}

void TestRegisterCheck::readableRegistersPass_data()
{
    // "none" matches no branch of the test, so that row runs the check on a folder without a
    // register.
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("none yet") << QByteArray("none");
    QTest::newRow("empty file") << QByteArray("empty");
    QTest::newRow("the store's own") << QByteArray("store");
    QTest::newRow("cut short by a crash, journal beside") << QByteArray("journal");
    QTest::newRow("unknown version, every column") << QByteArray("future");
}

// None of these is unreadable, and the check leaves each byte for byte.
void TestRegisterCheck::readableRegistersPass()
{
    QFETCH(QByteArray, kind);
    if (kind == "empty") {
        QVERIFY(write(file, QByteArray()));
    } else if (kind == "store") {
        QCOMPARE(openStore(), 0);
    } else if (kind == "future") {
        // The tests take an empty string from exec as success, and QCOMPARE shows the error text
        // otherwise. The register has the full layout plus one column and a version other than the
        // store's 1.3.
        QCOMPARE(
            exec(file, QStringList { currentLayout + ", extra TEXT)" } << patients(3)), QString());
        setVersion("2.0");
    } else if (kind == "journal") {
        // A transaction caught half-way, as a killed process leaves it: its
        // pages partly in the file, the old ones in a journal beside it.
        QCOMPARE(openStore(), 0);
        // The transaction runs on a second file, so that the register receives only a copy of the
        // half-way state and no connection of this process is open on it.
        const QString live = storage->filePath("live.sqlite");
        QCOMPARE(exec(live, QStringList { currentLayout + ")" } << patients(50)), QString());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "half-way");
            db.setDatabaseName(live);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // With room for a single page in the cache, SQLite has to write changed pages to the
            // file before the commit. With the default cache they could all stay in memory and the
            // copied file would hold no partial change.
            QVERIFY(query.exec("PRAGMA cache_size = 1"));
            QVERIFY(query.exec("BEGIN"));
            // Writes 2000 characters into each of the 50 rows, about 100,000 bytes, far more than
            // the cache holds.
            QVERIFY(query.exec("UPDATE Patients SET phone = printf('%.2000c', 'x')"));
            QVERIFY(QFile::exists(live + "-journal"));
            // QFile::copy does not overwrite, so the register made by openStore has to go first.
            // Its description stays and goes with the copied file.
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::copy(live, file));
            // SQLite finds a journal by the name of its database plus "-journal", so the copy must
            // be renamed along with the file. Both copies are taken before the ROLLBACK, which
            // restores the live file and ends its journal.
            QVERIFY(QFile::copy(live + "-journal", file + "-journal"));
            QVERIFY(query.exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase("half-way");
    }
    // Taken after all preparation and before the check, so a difference can only come from the
    // check itself, be it a changed byte or a new file.
    const QMap<QString, QByteArray> before = folderContent(folder);

    AnsweringPrompt prompt;
    RegisterCheck check(file, &prompt);
    QVERIFY(check.run());
    QCOMPARE(prompt.unreadableFiles, QStringList());
    QCOMPARE(prompt.stops, QStringList());
    QCOMPARE(folderContent(folder), before);
    // Opening the store plays the journal back and finds the 50 patients again, which shows that
    // the check had left the journal usable.
    if (kind == "journal")
        QCOMPARE(openStore(), 50);
}

void TestRegisterCheck::unreadableRegisterIsLeftAsItWas_data()
{
    QTest::addColumn<QByteArray>("kind");
    // A part of the French explanation handed to the prompt, so each kind of damage must be told
    // apart and not just refused.
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage") << QByteArray("garbage") << "illisible";
    QTest::newRow("truncated") << QByteArray("truncated") << "endommagé";
    QTest::newRow("foreign layout, current version") << QByteArray("foreign") << "forme attendue";
    QTest::newRow("foreign layout, no description, no name")
        << QByteArray("foreign-unversioned") << "il y manque : name";
    // Every column the store reads, but nothing it can write into.
    QTest::newRow("Patients is a view") << QByteArray("view") << "une vue";
}

void TestRegisterCheck::unreadableRegisterIsLeftAsItWas()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, reason);
    if (kind == "garbage") {
        // The fixed seed gives the same noise on every run, so a failure can be repeated.
        QByteArray noise(12288, Qt::Uninitialized);
        QRandomGenerator random(14);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        QVERIFY(write(file, noise));
    } else if (kind == "truncated") {
        // The 300 phones of 200 digits alone take 60,000 bytes, which keeps the file above the
        // 40,000 asked for below. The first half still begins with a valid SQLite header, but
        // pages that the header counts are gone.
        QCOMPARE(exec(file,
                     QStringList { currentLayout + ")" }
                         << patients(300, QString(200, QLatin1Char('7')))),
            QString());
        const QByteArray whole = bytes(file);
        QVERIFY(whole.size() > 40000);
        QVERIFY(write(file, whole.left(whole.size() / 2)));
        setVersion("1.3");
    } else if (kind == "foreign") {
        // The file is a sound SQLite database with a table of the right name; only its columns are
        // wrong, "nom" standing where "name" is needed. The version claims the current layout, so
        // the columns themselves have to be looked at.
        QCOMPARE(exec(file,
                     { "CREATE TABLE Patients (id INTEGER PRIMARY KEY, nom TEXT, adresse TEXT)",
                         "INSERT INTO Patients (nom, adresse) VALUES ('Martin', '1 rue Haute')" }),
            QString());
        setVersion("1.3");
    } else if (kind == "view") {
        // The rows live in a table named Kept and the view passes all its columns on, so a look at
        // the column names alone would find nothing missing. QString(currentLayout) makes a copy,
        // as replace works in place.
        QCOMPARE(
            exec(file,
                QStringList { QString(currentLayout).replace("TABLE Patients", "TABLE Kept") + ")",
                    "CREATE VIEW Patients AS SELECT * FROM Kept" }),
            QString());
        setVersion("1.3");
    } else {
        // This branch takes whatever kind is left, so a new data row needs its own branch above.
        // No version is set here, and the register therefore has no description beside it.
        QCOMPARE(exec(file,
                     { "CREATE TABLE Patients (patient INTEGER, label TEXT)",
                         "INSERT INTO Patients VALUES (1, 'Martin')" }),
            QString());
    }
    const QMap<QString, QByteArray> before = folderContent(folder);

    AnsweringPrompt prompt;
    // An expected message must be announced before the run, and Qt Test fails the test if it never
    // comes, so these lines also check that both warnings are written.
    QTest::ignoreMessage(QtWarningMsg, naming(file, "cannot be read"));
    QTest::ignoreMessage(QtWarningMsg, naming(file, "left as it is"));
    QVERIFY(!RegisterCheck(file, &prompt).run());
    QCOMPARE(prompt.unreadableFiles, QStringList { file });
    // value(0) gives an empty string when no question was asked, so the test fails with a message
    // where at(0) would abort.
    QVERIFY2(prompt.reasons.value(0).contains(reason), qPrintable(prompt.reasons.value(0)));
    // The name proposed for setting aside is already known when the question is asked, yet nothing
    // bears that name after leaving, as the next comparison shows.
    QVERIFY(prompt.asideName.startsWith(file + ".unreadable-"));
    QCOMPARE(folderContent(folder), before);
}

void TestRegisterCheck::setAsideKeepsTheFileAndStartsEmpty()
{
    const QByteArray noise(5000, 'z');
    QVERIFY(write(file, noise));
    // The journal has to move with its register. Left behind, it would lie under the name that
    // belongs to the new empty register.
    QVERIFY(write(file + "-journal", "journal of the damaged file"));
    setVersion("1.3");

    AnsweringPrompt prompt;
    prompt.answer = RegisterPrompt::SetAside;
    QTest::ignoreMessage(QtWarningMsg, naming(file, "cannot be read"));
    QTest::ignoreMessage(QtWarningMsg, naming(file, "set aside as"));
    QVERIFY(RegisterCheck(file, &prompt).run());
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(file + "-journal"));
    QCOMPARE(bytes(prompt.asideName), noise);
    QCOMPARE(bytes(prompt.asideName + "-journal"), QByteArray("journal of the damaged file"));

    // The store starts on an empty register, and the copy stays beside it.
    QCOMPARE(openStore(), 0);
    QCOMPARE(bytes(prompt.asideName), noise);
    // A fresh prompt, because the first one still lists the damaged file.
    AnsweringPrompt again;
    QVERIFY(RegisterCheck(file, &again).run());
    QCOMPARE(again.unreadableFiles, QStringList());
}

void TestRegisterCheck::busyRegisterIsWaitedFor()
{
    QCOMPARE(exec(file, QStringList { currentLayout + ")" } << patients(2)), QString());
    setVersion("1.3");
    const QMap<QString, QByteArray> before = folderContent(folder);

    // Another program holds the register locked and lets go while the check
    // waits.
    std::atomic<bool> locked { false };
    // The two flags order the threads: locked tells the test that the lock is held, checking tells
    // the holder that the check is about to start. The 300 ms count only from there, so a slow
    // start of the thread cannot use them up.
    std::atomic<bool> checking { false };
    std::unique_ptr<QThread> holder(QThread::create([&] {
        {
            // A Qt database connection may be used only in the thread that made it, so the holder
            // opens and removes its own. The inner block ends the query and the handle before the
            // removal.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
            db.setDatabaseName(file);
            db.open();
            QSqlQuery query(db);
            query.exec("BEGIN EXCLUSIVE");
            locked = true;
            while (!checking)
                QThread::msleep(5);
            QThread::msleep(300);
            query.exec("ROLLBACK");
        }
        QSqlDatabase::removeDatabase("holder");
    }));
    holder->start();
    QTRY_VERIFY_WITH_TIMEOUT(locked, 30000);

    AnsweringPrompt prompt;
    RegisterCheck check(file, &prompt);
    // The wait has to outlast the 300 ms for which the holder keeps its lock; the large margin is
    // for slow machines.
    check.setBusyWait(60000);
    checking = true;
    QVERIFY(check.run());
    // The thread uses the local flags by reference and must have ended before they go. It also
    // makes sure that the lock is released before the folder is read.
    QVERIFY(holder->wait(30000));
    QCOMPARE(prompt.unreadableFiles, QStringList());
    QCOMPARE(prompt.stops, QStringList());
    QCOMPARE(folderContent(folder), before);
}

void TestRegisterCheck::registerBusyPastTheWaitIsNotCalledDamaged()
{
    QCOMPARE(exec(file, QStringList { currentLayout + ")" } << patients(2)), QString());
    setVersion("1.3");
    const QMap<QString, QByteArray> before = folderContent(folder);
    {
        // Two connections to one file shut each other out even within one process, so no thread is
        // needed here: the lock simply stays while the check runs.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("BEGIN EXCLUSIVE"));

        AnsweringPrompt prompt;
        RegisterCheck check(file, &prompt);
        // Nobody lets go during this wait, so it is short and certain to run out.
        check.setBusyWait(200);
        QTest::ignoreMessage(QtWarningMsg, naming(file, "locked by another program"));
        QVERIFY(!check.run());
        QCOMPARE(prompt.unreadableFiles, QStringList());
        QCOMPARE(prompt.stops.size(), 1);
        QVERIFY2(prompt.stops.at(0).contains("occupé"), qPrintable(prompt.stops.at(0)));
        QCOMPARE(prompt.retryOffered, QList<bool> { true });
        QCOMPARE(folderContent(folder), before);

        // "Réessayer" once the other program has let go: the check passes.
        AnsweringPrompt retrying;
        // The lock is released from within the answer, after the first attempt has failed and
        // before the second begins. One stop and one warning are therefore expected. The lambda
        // refers to the query, so the prompt must stay in this block.
        retrying.onStop = [&query] {
            query.exec("ROLLBACK");
            return RegisterPrompt::Retry;
        };
        RegisterCheck again(file, &retrying);
        again.setBusyWait(200);
        QTest::ignoreMessage(QtWarningMsg, naming(file, "locked by another program"));
        QVERIFY(again.run());
        QCOMPARE(retrying.stops.size(), 1);
        QCOMPARE(retrying.unreadableFiles, QStringList());
    }
    QSqlDatabase::removeDatabase("holder");
    QCOMPARE(folderContent(folder), before);
}

void TestRegisterCheck::migrationCopiesTheRegisterFirst_data()
{
    QTest::addColumn<QString>("version");
    // The suffix added to the register's full name: without a version the copy ends in
    // ".before-unversioned", with version 1.2 in ".before-1.2".
    QTest::addColumn<QString>("copyName");
    QTest::newRow("copied without its description") << QString() << ".before-unversioned";
    QTest::newRow("version 1.2") << "1.2"
                                 << ".before-1.2";
}

// A table with columns the store does not know: the store rewrites it and
// keeps every patient and every value it maps; the copy keeps the rest.
void TestRegisterCheck::migrationCopiesTheRegisterFirst()
{
    QFETCH(QString, version);
    QFETCH(QString, copyName);
    QStringList build { currentLayout + ", address TEXT, notes TEXT)" };
    // arg replaces each %1 in the text: for i = 3 the row holds "Patient 3", phone "063", created
    // "2014-04-13", test_date "2014-05-03", "3 rue Haute" and "note 3". Distinct values reveal
    // rows or columns that were mixed up. The dates stay valid only while i has one digit.
    for (int i = 1; i <= 5; ++i)
        build << QStringLiteral("INSERT INTO Patients (name, phone, created, test, test_date, "
                                "address, notes) VALUES ('Patient %1', '06%1', '2014-04-1%1', 1, "
                                "'2014-05-0%1', '%1 rue Haute', 'note %1')")
                     .arg(i);
    QCOMPARE(exec(file, build), QString());
    if (!version.isEmpty())
        setVersion(version);
    // Read before the check runs, as the copy is compared with it byte for byte.
    const QByteArray original = bytes(file);
    const QString everything = "SELECT * FROM Patients ORDER BY id";
    const auto rowsBefore = rows(file, everything);
    QCOMPARE(rowsBefore.size(), 5);

    AnsweringPrompt prompt;
    QVERIFY(RegisterCheck(file, &prompt).run());
    QCOMPARE(prompt.stops, QStringList());
    QCOMPARE(bytes(file + copyName), original);

    QCOMPARE(openStore(), 5);
    const auto migrated = rows(file, everything);
    QCOMPARE(migrated.size(), 5);
    // Goes through the columns the migrated row has and looks each up by name in the old row, so
    // the order of columns does not matter. The address must be gone from the register, while the
    // copy still equals the old rows in full.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!migrated.at(i).contains("address"));
        for (auto it = migrated.at(i).cbegin(); it != migrated.at(i).cend(); ++it)
            QCOMPARE(it.value(), rowsBefore.at(i).value(it.key()));
    }
    QCOMPARE(rows(file + copyName, everything), rowsBefore);

    // Once migrated, later starts copy nothing more.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY(RegisterCheck(file, &prompt).run());
    QCOMPARE(QDir(folder).entryList(QDir::Files), files);
}

// Rows the current layout cannot take (two patients under one id): the store
// keeps the table as it was, and the start does not go on over a register
// that every view would show as empty.
void TestRegisterCheck::failedMigrationStopsTheStart()
{
    // The id has no PRIMARY KEY here, so SQLite accepts 5 twice. In the current layout id is the
    // primary key and the second row is refused.
    QCOMPARE(exec(file,
                 { "CREATE TABLE Patients (id INTEGER, name TEXT)",
                     "INSERT INTO Patients VALUES (5, 'first')",
                     "INSERT INTO Patients VALUES (5, 'second')" }),
        QString());
    setVersion("1.0");
    const QByteArray original = bytes(file);

    AnsweringPrompt prompt;
    // Kept as a named object because confirmMigration is called on the check that ran before the
    // store was opened.
    RegisterCheck check(file, &prompt);
    QVERIFY(check.run());
    QCOMPARE(bytes(file + ".before-1.0"), original);
    QCOMPARE(openStore(), -1);
    QTest::ignoreMessage(QtWarningMsg, naming(file, "not brought to the current layout"));
    // run had agreed to the start; only this call, made after the store has tried, finds that the
    // layout is still the old one.
    QVERIFY(!check.confirmMigration());
    QCOMPARE(prompt.stops.size(), 1);
    QVERIFY2(prompt.stops.at(0).contains("resté tel qu'il était"), qPrintable(prompt.stops.at(0)));
    QCOMPARE(rows(file, "SELECT id, name FROM Patients ORDER BY name").size(), 2);

    // The next start finds its copy made already.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY(RegisterCheck(file, &prompt).run());
    QCOMPARE(QDir(folder).entryList(QDir::Files), files);

    // Where the store did its work, the start goes on.
    AnsweringPrompt fine;
    // With one patient left under id 5 the rows fit the current layout, so the same register now
    // migrates and opens with 1 patient.
    QCOMPARE(exec(file, { "DELETE FROM Patients WHERE name = 'second'" }), QString());
    RegisterCheck again(file, &fine);
    QVERIFY(again.run());
    QCOMPARE(openStore(), 1);
    QVERIFY(again.confirmMigration());
    QCOMPARE(fine.stops, QStringList());
}

// No room for the copy (here, a limit on the size of the files this process
// writes): the start stops before anything rewrites the register, and no
// half copy is left.
void TestRegisterCheck::copyThatCannotBeWrittenStopsTheMigration()
{
    QCOMPARE(
        exec(file, QStringList { currentLayout + ", address TEXT)" } << patients(40)), QString());
    setVersion("1.2");
    const QMap<QString, QByteArray> before = folderContent(folder);
    // The register must be larger than the 4096 bytes allowed below, or the copy would fit and
    // nothing would fail.
    QVERIFY(QFileInfo(file).size() > 8192);

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; a process may raise it again up to the hard limit without
    // special rights, which the restoring call needs.
    small.rlim_cur = 4096;
    // By default this signal ends the process as soon as a write passes the limit. Ignored, it
    // lets the write fail with an error that the check can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    AnsweringPrompt prompt;
    QTest::ignoreMessage(QtWarningMsg, naming(file, "could not be copied"));
    // The result is kept and the limit lifted before anything is verified: a failing QVERIFY
    // returns at once and would leave the limit on for the tests that follow.
    const bool started = RegisterCheck(file, &prompt).run();
    setrlimit(RLIMIT_FSIZE, &saved);

    QVERIFY(!started);
    QCOMPARE(prompt.stops.size(), 1);
    QVERIFY2(readText(prompt.stops.at(0)).contains(file + ".before-1.2"),
        qPrintable(prompt.stops.at(0)));
    QCOMPARE(folderContent(folder), before);
}

void TestRegisterCheck::boxNamesTheFileAndLeavesByDefault_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("choice");
    QTest::newRow("Enter") << "enter" << int(RegisterPrompt::Leave);
    QTest::newRow("Escape") << "escape" << int(RegisterPrompt::Leave);
    QTest::newRow("set aside") << "aside" << int(RegisterPrompt::SetAside);
}

void TestRegisterCheck::boxNamesTheFileAndLeavesByDefault()
{
    QFETCH(QString, press);
    QFETCH(int, choice);
    QString informative;
    QSize icon;
    // The answer must be set up before the box opens, since unreadable returns only once the box
    // is closed. What the test needs from the box is copied out here, as it cannot be reached
    // afterwards.
    BoxAnswer answer([&](QMessageBox *box) {
        informative = readText(box->informativeText());
        icon = box->iconPixmap().size();
        QPushButton *aside = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Mettre de côté et repartir"))
                aside = qobject_cast<QPushButton *>(button);
        }
        QVERIFY(aside);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Quitter"));
        // The click and the keys take different ways to a result: Return goes through the default
        // button, Escape through the button meant for leaving.
        if (press == "aside")
            aside->click();
        else
            QTest::keyClick(box, press == "enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    RegisterBox box;
    const int chosen = box.unreadable(file, "le fichier est endommagé", file + ".unreadable-1");
    // Shows that a box really appeared and was answered; without this the checks on its text would
    // speak of empty strings.
    QVERIFY(answer.seen);
    QCOMPARE(chosen, choice);
    QVERIFY2(informative.contains(QDir::toNativeSeparators(file)), qPrintable(informative));
    QVERIFY(informative.contains("le fichier est endommagé"));
    // Only the file name of the proposed copy is looked for, whereas the register itself must
    // appear with its whole path.
    QVERIFY(informative.contains(QFileInfo(file).fileName() + ".unreadable-1"));
    QCOMPARE(icon, QSize(64, 64));
}

void TestRegisterCheck::stopBoxLeavesByDefault_data()
{
    QTest::addColumn<bool>("canRetry");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("choice");
    // The "retry" press is paired only with canRetry true, as the button is not offered otherwise.
    QTest::newRow("Enter") << false << "enter" << int(RegisterPrompt::Leave);
    QTest::newRow("Escape") << false << "escape" << int(RegisterPrompt::Leave);
    QTest::newRow("may pass, Enter") << true << "enter" << int(RegisterPrompt::Leave);
    QTest::newRow("may pass, Escape") << true << "escape" << int(RegisterPrompt::Leave);
    QTest::newRow("may pass, try again") << true << "retry" << int(RegisterPrompt::Retry);
}

// "Quitter" is the default and Escape; "Réessayer" is there only for a
// cause that may pass by itself.
void TestRegisterCheck::stopBoxLeavesByDefault()
{
    QFETCH(bool, canRetry);
    QFETCH(QString, press);
    QFETCH(int, choice);
    QString informative;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    BoxAnswer answer([&](QMessageBox *box) {
        informative = readText(box->informativeText());
        QAbstractButton *retry = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            buttons << button->text();
            if (button->text() == QStringLiteral("Réessayer"))
                retry = button;
        }
        defaultButton = box->defaultButton()->text();
        escapeButton = box->escapeButton()->text();
        if (press == "retry") {
            QVERIFY(retry);
            retry->click();
        } else {
            QTest::keyClick(box, press == "enter" ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    RegisterBox box;
    const int chosen = box.cannotStart(file, "le disque est plein", canRetry);
    QVERIFY(answer.seen);
    QCOMPARE(chosen, choice);
    // The order of the buttons is up to the box, so the labels are sorted; "Quitter" comes before
    // "Réessayer" in the expected list too.
    buttons.sort();
    const QStringList offered
        = canRetry ? QStringList { "Quitter", "Réessayer" } : QStringList { "Quitter" };
    QCOMPARE(buttons, offered);
    QCOMPARE(defaultButton, QStringLiteral("Quitter"));
    QCOMPARE(escapeButton, QStringLiteral("Quitter"));
    // The reason is passed without a full stop and the box adds it after "path : reason".
    QVERIFY2(informative.contains(file + " : le disque est plein."), qPrintable(informative));
}

void TestRegisterCheck::pathStaysWholeInTheBoxes_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("unreadable") << QByteArray("unreadable");
    QTest::newRow("cannot start") << QByteArray("stop");
}

// At any width, the path of the register breaks only after one of its own
// separators; never after its first, nor at a blank or hyphen of a name.
void TestRegisterCheck::pathStaysWholeInTheBoxes()
{
    QFETCH(QByteArray, kind);
    // The sample path has a hyphen and a blank in a folder name, the places where a text label
    // would normally like to break a line.
    const QString path
        = QStringLiteral("/home/Marie-Claire Dupont/.local/share/DravikOrlimo/QML/"
                         "OfflineStorage/Databases/d3d66028c11c5e22b20154324ebb29e4.sqlite");
    QString shown;
    QFont font;
    int width = 0;
    BoxAnswer answer([&](QMessageBox *box) {
        shown = box->informativeText();
        // This is the object name Qt itself gives to the label of the informative text. The real
        // font and width are taken from it, so that the breaks are judged as the user would see
        // them.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(label);
        font = label->font();
        width = label->contentsRect().width();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    RegisterBox box;
    if (kind == "unreadable")
        box.unreadable(path, "le fichier est endommagé", path + ".unreadable-20261231-180000");
    else
        box.cannotStart(path, RegisterCheck::busyReason(), true);
    QVERIFY(answer.seen);
    QVERIFY(width > 0);
    QVERIFY2(readText(shown).contains(path), qPrintable(shown));
    // Tries 81 widths from 100 to 900. An empty result means no wrong break; otherwise the text
    // returned becomes the failure message.
    for (int w = 100; w <= 900; w += 10)
        QVERIFY2(pathBreakFault(shown, path, font, w).isEmpty(),
            qPrintable(pathBreakFault(shown, path, font, w)));
    // The label's own width need not be a multiple of ten, so it is tried separately.
    QVERIFY2(pathBreakFault(shown, path, font, width).isEmpty(),
        qPrintable(pathBreakFault(shown, path, font, width)));
}

void TestRegisterCheck::serviceLeavesOrStartsEmpty_data()
{
    QTest::addColumn<bool>("setAside");
    QTest::newRow("leave") << false;
    QTest::newRow("set aside") << true;
}

// The widget itself, on its default register: leaving makes nothing; setting
// aside starts on an empty register with the damaged file beside it. Runs
// last: the service's documents keep the store's connection.
void TestRegisterCheck::serviceLeavesOrStartsEmpty()
{
    QFETCH(bool, setAside);
    // An engine without a storage path of its own gives the default location, the one the service
    // uses; the temporary folder from init plays no part here.
    const QString productFile = RegisterCheck::registerFile(QQmlEngine());
    QVERIFY(QDir().mkpath(QFileInfo(productFile).absolutePath()));
    const QByteArray noise(3000, '#');
    // Written anew for each row, so the second does not depend on what the first left behind.
    QVERIFY(write(productFile, noise));

    AnsweringPrompt prompt;
    prompt.answer = setAside ? RegisterPrompt::SetAside : RegisterPrompt::Leave;
    QTest::ignoreMessage(QtWarningMsg, naming(productFile, "cannot be read"));
    QTest::ignoreMessage(
        QtWarningMsg, naming(productFile, setAside ? "set aside as" : "left as it is"));
    {
        // The service runs its check while it is being built, so the prompt's answer and the
        // expected warnings have to be in place by now.
        WidgetService service(nullptr, &prompt);
        QCOMPARE(service.started(), setAside);
        QCOMPARE(service.mainWindow() != nullptr, setAside);
        QCOMPARE(prompt.unreadableFiles, QStringList { productFile });
        if (setAside) {
            QCOMPARE(bytes(prompt.asideName), noise);
            // The count can be read only if the service has created a new register with its
            // Patients table under the old name.
            QCOMPARE(rows(productFile, "SELECT COUNT(*) AS n FROM Patients").value(0).value("n"),
                QStringLiteral("0"));
        } else {
            QCOMPARE(bytes(productFile), noise);
        }
    }
}

// The boxes and the service are widgets and need the application object that this main function
// creates.
QTEST_MAIN(TestRegisterCheck)
#include "tst_registercheck.moc"
