/*
 * Compares a model of the register, kept in memory, with the SQLite file that a helper process
 * leaves behind when it is killed. The helper prints a journal line before and after an operation;
 * handle() applies finished operations to the model and keeps the unfinished one in `pending`.
 * After a run has ended and its journal is read to the end, checkStore() reads the file, settles
 * whether the pending operation took effect, and compares the rows. The model and the data folder
 * outlive the runs, so later helpers go on from the same store until a thousand operations are
 * done.
 */
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// What the register should hold, column by column, as text (NULL reads as
// the empty text, as every reader of the store takes it).
using Row = QMap<QString, QString>;
using Register = QMap<qint64, Row>;

// readFile() selects these after the id and reads them back by position, and difference() compares
// no others: a column left out here goes unchecked.
const QStringList storedColumns = { "genderMale", "name", "phone", "created", "test", "test_date",
    "rdv1", "date1", "confirmation", "confirmation_date", "rdv2", "date2", "rdv3", "date3",
    "notification_date" };

const int operationsInAll = 1000;
// Operations a helper run makes before its kill, on average; about thirty
// kills over the thousand operations.
const int meanRunLength = 33;

// Turns journal values into the text form that readFile() gets from SQLite, so that both sides
// compare as strings; a JSON null becomes the empty text.
Row rowFrom(const QJsonObject &object)
{
    Row row;
    for (auto it = object.begin(); it != object.end(); ++it)
        row.insert(it.key(), it.value().toVariant().toString());
    return row;
}

// Keeps failure messages readable: a text of 3000 characters is cut to its first 60, followed by
// "... (3000 chars)".
QString shortened(const QString &text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("... (%1 chars)").arg(text.size())
                            : text;
}

// The first column that differs, for the failure message; empty when none.
QString difference(const Row &expected, const Row &stored)
{
    // value() gives the empty text for a column that a row lacks, so a missing column, a NULL and
    // an empty text count as equal.
    for (const QString &column : storedColumns) {
        if (expected.value(column) != stored.value(column))
            return QStringLiteral("%1: expected \"%2\", stored \"%3\"")
                .arg(column, shortened(expected.value(column)), shortened(stored.value(column)));
    }
    return {};
}

} // namespace

// Kills a process that changes the register through the store script at
// random moments, again and again, and after every kill checks the file:
// SQLite finds it sound, every change whose call had returned is there, and
// the change in flight at the kill is there whole or not at all.
class tst_Durability : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomMoments();

private:
    void handle(const QJsonObject &entry);
    void checkStore();
    void readStore(Register &stored, bool &tableFound);
    void readFile(
        const QString &file, bool readOnly, Register &stored, bool &tableFound, bool &hotJournal);

    // What the file must hold: the operations reported done, plus those cut short by a kill that
    // checkStore() found stored.
    Register expected;
    QJsonObject pending; // the "begin" entry whose "done" has not come
    // The largest id seen so far, kept even after its patient is deleted, so that a reused id is
    // noticed.
    qint64 highestId = 0;
    // Counts "done" entries. An insertion that checkStore() finds stored without its "done" goes
    // into `expected` but not into this count.
    int completed = 0;
    // Set back to 0 before a run; the main loop compares it with the chosen kill point.
    int doneThisRun = 0;
    int opensSeen = 0;
    int rollbacks = 0;
    QString storagePath;
};

// Applies one journal line to the model. A failing check returns from this function alone, so
// callers look at QTest::currentTestFailed() before going on.
void tst_Durability::handle(const QJsonObject &entry)
{
    const QString phase = entry.value("phase").toString();
    if (phase == "storage") {
        const QString path = entry.value("path").toString();
        QVERIFY(!path.isEmpty());
        // A helper that used another folder would leave the checks reading a store that nobody
        // changes.
        if (!storagePath.isEmpty())
            QCOMPARE(path, storagePath);
        storagePath = path;
        return;
    }
    if (phase == "open") {
        // The helper starts from what the last check found.
        QCOMPARE(entry.value("ids").toInt(), expected.size());
        ++opensSeen;
        return;
    }
    if (phase == "begin") {
        // At most one operation may be open at a time; checkStore() relies on this when it
        // explains a difference by the one in `pending`.
        QVERIFY2(pending.isEmpty(), "an operation began before the last one had returned");
        pending = entry;
        return;
    }
    QCOMPARE(phase, QStringLiteral("done"));
    QVERIFY(!pending.isEmpty());
    QCOMPARE(entry.value("seq").toInt(), pending.value("seq").toInt());
    const QString op = entry.value("op").toString();
    QCOMPARE(op, pending.value("op").toString());
    if (op == "insert") {
        const qint64 id = entry.value("id").toVariant().toLongLong();
        // Ids must grow strictly: once 7 has been given, 7 is refused here even if that patient
        // has since been removed, and 8 passes.
        QVERIFY2(id > highestId, qPrintable(QStringLiteral("id %1 given again").arg(id)));
        highestId = id;
        expected.insert(id, rowFrom(pending.value("row").toObject()));
    } else if (op == "update") {
        const qint64 id = entry.value("id").toVariant().toLongLong();
        QVERIFY(expected.contains(id));
        QVERIFY2(entry.value("called").toBool(), "update returned without its callback");
        Row row = rowFrom(pending.value("row").toObject());
        // An update must leave the creation value alone, so the known one replaces whatever the
        // journal carries; a stored row with another value then shows up as a difference.
        row.insert("created", expected.value(id).value("created"));
        expected.insert(id, row);
    } else {
        QCOMPARE(op, QStringLiteral("remove"));
        for (const QJsonValue &id : entry.value("ids").toArray())
            expected.remove(id.toVariant().toLongLong());
    }
    // Cleared once the model holds the change; from here on the operation has to be in the file.
    pending = QJsonObject();
    ++completed;
    ++doneThisRun;
}

// Reads the register from `file` into `stored`. A read-only connection cannot
// roll back the journal that a transaction cut short leaves behind, and says
// so: `hotJournal` is then set and nothing else is read.
void tst_Durability::readFile(
    const QString &file, bool readOnly, Register &stored, bool &tableFound, bool &hotJournal)
{
    const QString connection = QStringLiteral("durability-check");
    {
        // The inner block destroys the database and query objects before removeDatabase(), which
        // otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));

        QSqlQuery integrity(db);
        if (!integrity.exec("PRAGMA integrity_check")) {
            // The failure is accepted as a cut transaction under three conditions together: a
            // read-only connection, a journal file beside the database, and an error that speaks
            // of "readonly". Anything else fails the test.
            hotJournal = readOnly && QFile::exists(file + "-journal")
                && integrity.lastError().text().contains("readonly");
            QVERIFY2(hotJournal, qPrintable(integrity.lastError().text()));
        } else {
            QStringList verdict;
            while (integrity.next())
                verdict << integrity.value(0).toString();
            // SQLite answers a sound file with the single row "ok", and a damaged one with a row
            // for each problem.
            QCOMPARE(verdict, QStringList { "ok" });

            QSqlQuery table(db);
            QVERIFY(table.exec(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Patients'"));
            // A kill may come before the table is created, so its absence is reported to
            // checkStore() and not failed here.
            tableFound = table.next();
            if (tableFound) {
                QSqlQuery rows(db);
                QVERIFY2(rows.exec("SELECT id, " + storedColumns.join(", ") + " FROM Patients"),
                    qPrintable(rows.lastError().text()));
                while (rows.next()) {
                    Row row;
                    // Column 0 is the id, so storedColumns[i] is found at i + 1.
                    for (int i = 0; i < storedColumns.size(); ++i)
                        row.insert(storedColumns.at(i), rows.value(i + 1).toString());
                    stored.insert(rows.value(0).toLongLong(), row);
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

void tst_Durability::readStore(Register &stored, bool &tableFound)
{
    // Qt's local storage names its files after the MD5 of the database name, in hexadecimal: a
    // .sqlite file with an .ini description beside it.
    const QString base = storagePath + "/Databases/"
        + QCryptographicHash::hash("Orlimo", QCryptographicHash::Md5).toHex();
    const QString file = base + ".sqlite";
    tableFound = false;
    // No file yet reads as no table; checkStore() accepts that as long as no operation has
    // completed.
    if (!QFile::exists(file))
        return;
    // The description is checked once an operation has completed, since an earlier kill may have
    // come before it was written.
    if (completed > 0) {
        const QSettings description(base + ".ini", QSettings::IniFormat);
        QCOMPARE(description.value("Version").toString(), QStringLiteral("1.3"));
    }

    bool hotJournal = false;
    readFile(file, true, stored, tableFound, hotJournal);
    if (!hotJournal)
        return;
    // Let SQLite roll the cut transaction back, as the program's next opening
    // will, on a copy: the store itself is left for the next helper to mend.
    ++rollbacks;
    QTemporaryDir copy;
    QVERIFY(copy.isValid());
    const QString copied = copy.filePath("store.sqlite");
    QVERIFY(QFile::copy(file, copied));
    // SQLite looks for a journal under the database's own name plus "-journal". Without this copy
    // under the matching name, the half-written pages would be read as they stand.
    QVERIFY(QFile::copy(file + "-journal", copied + "-journal"));
    readFile(copied, false, stored, tableFound, hotJournal);
}

void tst_Durability::checkStore()
{
    Register stored;
    bool tableFound = false;
    readStore(stored, tableFound);
    // A check that failed in readStore() or readFile() returned from there only, and `stored` may
    // be incomplete.
    if (QTest::currentTestFailed())
        return;
    if (!tableFound) {
        QVERIFY2(completed == 0, "the register is gone");
        return;
    }

    // The operation in flight at the kill: in the file whole or not at all.
    const QString op = pending.value("op").toString();
    const QSet<qint64> storedIds(stored.keyBegin(), stored.keyEnd());
    const QSet<qint64> expectedIds(expected.keyBegin(), expected.keyEnd());
    const QSet<qint64> extra = storedIds - expectedIds;
    // The kill came before the "done" line, so the journal never told the id. A single unknown row
    // is taken for the pending insertion and must match it in every stored column; two or more are
    // an error.
    if (op == "insert" && extra.size() == 1) {
        const qint64 id = *extra.begin();
        QVERIFY2(id > highestId, qPrintable(QStringLiteral("id %1 given again").arg(id)));
        const Row row = rowFrom(pending.value("row").toObject());
        const QString diff = difference(row, stored.value(id));
        QVERIFY2(diff.isEmpty(), qPrintable("half-stored insertion, " + diff));
        // The row is there to stay, so the model takes it over, and the next helper's "open" count
        // will include it.
        expected.insert(id, row);
        highestId = id;
    } else {
        QVERIFY2(extra.isEmpty(),
            qPrintable(QStringLiteral("%1 rows nobody inserted, first id %2")
                           .arg(extra.size())
                           .arg(extra.isEmpty() ? 0 : *extra.begin())));
    }
    if (op == "update") {
        const qint64 id = pending.value("id").toVariant().toLongLong();
        Row row = rowFrom(pending.value("row").toObject());
        row.insert("created", expected.value(id).value("created"));
        // If the new row is stored in full, the model adopts it. If not, the model keeps the old
        // row, and the loop at the end fails on a mixture of old and new.
        if (difference(row, stored.value(id)).isEmpty())
            expected.insert(id, row);
    }
    if (op == "remove") {
        int gone = 0;
        int listed = 0;
        for (const QJsonValue &value : pending.value("ids").toArray()) {
            const qint64 id = value.toVariant().toLongLong();
            // Ids that the model does not hold say nothing about the deletion. With 4, 5 and 9
            // pending and 5 unknown, two are listed: 0 or 2 gone is right, 1 gone means a deletion
            // cut short.
            if (!expected.contains(id))
                continue;
            ++listed;
            gone += stored.contains(id) ? 0 : 1;
        }
        QVERIFY2(gone == 0 || gone == listed,
            qPrintable(QStringLiteral("deletion of %1 patients cut short: %2 gone")
                           .arg(listed)
                           .arg(gone)));
        if (gone > 0) {
            for (const QJsonValue &value : pending.value("ids").toArray())
                expected.remove(value.toVariant().toLongLong());
        }
    }
    // The kill ended this operation for good; left in place, it would make the next run's first
    // "begin" fail.
    pending = QJsonObject();

    // Unknown rows were ruled out above, so finding each expected row unchanged makes file and
    // model equal.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(stored.contains(it.key()),
            qPrintable(QStringLiteral("patient %1 lost after %2 operations")
                           .arg(it.key())
                           .arg(completed)));
        const QString diff = difference(it.value(), stored.value(it.key()));
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("patient %1, ").arg(it.key()) + diff));
    }
}

void tst_Durability::killedAtRandomMoments()
{
    // The seed repeats the kill points and the helpers' own seeds; the exact instant of a kill
    // still depends on the machine.
    const quint32 seed = qEnvironmentVariableIsSet("ORLIMO_DURABILITY_SEED")
        ? quint32(qEnvironmentVariableIntValue("ORLIMO_DURABILITY_SEED"))
        : QRandomGenerator::global()->generate();
    qInfo("seed %u (set ORLIMO_DURABILITY_SEED to replay)", seed);
    QRandomGenerator random(seed);

    // A register of this run's own, whoever runs the test.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt derives the engine's storage folder from this variable, so the helpers share one store in
    // the temporary folder.
    environment.insert("XDG_DATA_HOME", data.path());
    // The store's debug line for every call would only fill the pipe.
    environment.insert("QT_LOGGING_RULES", "qml.debug=false;js.debug=false");

    int kills = 0;
    int runs = 0;
    while (completed < operationsInAll) {
        // Kill points of 0 are possible and such runs may complete nothing, so a bound on the runs
        // keeps the loop from going on for ever.
        QVERIFY2(++runs < 500, "the helper makes no headway");
        const int remaining = operationsInAll - completed;
        // Gives 0 to 66, which is 33 on average. With 20 operations remaining, a draw of 41 means
        // no kill: the helper runs to its end.
        const int killAfter = int(random.bounded(2 * meanRunLength + 1));
        const bool kill = killAfter < remaining;
        doneThisRun = 0;

        QProcess helper;
        helper.setProcessEnvironment(environment);
        helper.start(
            STOREHELPER_PATH, { QString::number(random.generate()), QString::number(remaining) });
        QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));

        QByteArray buffer;
        // The pipe delivers bytes, not lines: text after the last newline stays in `buffer` until
        // its rest arrives.
        auto readJournal = [&] {
            buffer += helper.readAllStandardOutput();
            int end;
            while ((end = buffer.indexOf('\n')) >= 0 && !QTest::currentTestFailed()) {
                QJsonParseError error;
                const QJsonDocument line = QJsonDocument::fromJson(buffer.left(end), &error);
                buffer.remove(0, end + 1);
                QVERIFY2(line.isObject(), qPrintable(error.errorString()));
                handle(line.object());
            }
        };

        if (kill) {
            QElapsedTimer waited;
            waited.start();
            // Also stops when the helper ends by itself, when a check fails, or after 30 seconds
            // without reaching the kill point.
            while (doneThisRun < killAfter && helper.state() == QProcess::Running
                && !QTest::currentTestFailed() && waited.elapsed() < 30000) {
                helper.waitForReadyRead(100);
                readJournal();
            }
            // Somewhere inside the next operation, or between two.
            QThread::usleep(random.bounded(4000u));
            if (helper.state() == QProcess::Running) {
                ::kill(pid_t(helper.processId()), SIGKILL);
                ++kills;
            }
        }
        if (helper.state() != QProcess::NotRunning)
            QVERIFY(helper.waitForFinished(30000));
        // Lines written before the kill may still be in the pipe. They must be applied before
        // checkStore(), or a finished operation would pass for one in flight.
        readJournal();
        if (QTest::currentTestFailed())
            return;
        // SIGKILL shows as a crash exit. A normal exit means the helper ended by itself, and then
        // any code but 0 is an error of its own.
        if (helper.exitStatus() == QProcess::NormalExit)
            QVERIFY2(helper.exitCode() == 0, helper.readAllStandardError().constData());
        // A kill may cut the last line short; that piece is dropped with the run's buffer. A
        // helper that ended by itself has no such excuse.
        QVERIFY2(buffer.isEmpty() || helper.exitStatus() == QProcess::CrashExit,
            "a journal line without its end");

        checkStore();
        if (QTest::currentTestFailed()) {
            qInfo("after %d kills, %d operations; helper said: %s", kills, completed,
                helper.readAllStandardError().constData());
            return;
        }
    }
    QCOMPARE(completed, operationsInAll);
    // A run with few kills would prove little, so fewer than 20 fails even when the store held up.
    QVERIFY2(kills >= 20, qPrintable(QStringLiteral("only %1 kills").arg(kills)));
    QVERIFY(opensSeen > 0);
    qInfo("%d operations, %d kills (%d inside a transaction), %d patients in the end", completed,
        kills, rollbacks, expected.size());
}

QTEST_MAIN(tst_Durability)
#include "tst_durability.moc"
