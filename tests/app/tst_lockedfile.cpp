/*
 * Tests LockedFile both directly and through helper processes, which take text commands such as
 * "lock 2 0" and answer "ok 1" or "ok 0", since contention between processes needs a second one.
 * init() gives each test function a path of its own and empties the message log before each row. A
 * handler put in front of QTest's keeps a copy of what is logged, so that tests can check where a
 * message came from. The last test leaves its lock held until the process ends, so no other
 * function may use that path.
 */
#include "app/lockedfile.h"
#include "guardhelperprocess.h"
#include "plant.h"
#include "platform/namedmutex.h"

#include <QDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using LocalPeerPrivate::LockedFile;

Q_DECLARE_METATYPE(LockedFile::LockMode)

namespace {

// Copies of the strings, because the context passed to a handler holds bare pointers that need not
// outlive the call. A null function or category becomes an empty QString, which
// mutexFailuresCarryTheSystemsText() looks for.
struct Logged {
    QtMsgType type;
    QString function;
    QString category;
    QString text;
};
QList<Logged> logged;
QtMessageHandler previousHandler = nullptr;
void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logged.append({ type, QString::fromLatin1(context.function),
        QString::fromLatin1(context.category), text });
    // Passed on because QTest's own handler is the one that ticks off ignoreMessage()
    // expectations. Were the message swallowed here, tests that expect a warning would fail for
    // not having received it.
    previousHandler(type, context, text);
}

} // namespace

class TestLockedFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void closedFileRefusesToLockOrUnlock_data();
    void closedFileRefusesToLockOrUnlock();
    void truncateIsRefused_data();
    void truncateIsRefused();
    void opensOnlyARegularFileOfOurOwn_data();
    void opensOnlyARegularFileOfOurOwn();
    void modesInOneProcess();
    void otherProcessIsRefusedAtOnce_data();
    void otherProcessIsRefusedAtOnce();
    void blockingExclusiveWaitsForSharedHolder();
    void sixtyFifthReaderIsRefused();
    void mutexFailuresCarryTheSystemsText();
    void killedHolderIsTakenOver_data();
    void killedHolderIsTakenOver();
    void failedChangeToExclusiveLeavesUnlocked();
    void mutexNamesKeepTheFirstPath();
    void mutexesOfEachMode();
    void closingTheFileKeepsTheLock();

private:
    QString path(const QString &name) const { return QDir::tempPath() + QLatin1Char('/') + name; }
    // A helper that has opened the path and answered the lock request.
    static std::unique_ptr<GuardHelperProcess> holder(const QString &path, int mode, bool expected);
    QString lockPath;
};

void TestLockedFile::initTestCase()
{
    previousHandler = qInstallMessageHandler(record);
}

void TestLockedFile::init()
{
    logged.clear();
    lockPath = path(QStringLiteral("%1-lockfile").arg(QTest::currentTestFunction()));
}

// Returns null when the helper cannot open the path or its answer differs from expected, so
// callers need only check the pointer. With expected false, a refused helper comes back alive with
// the file still open and can ask again. A result used only inside QVERIFY dies at the end of that
// statement, and later checks count on its lock going with it.
std::unique_ptr<GuardHelperProcess> TestLockedFile::holder(
    const QString &path, int mode, bool expected)
{
    std::unique_ptr<GuardHelperProcess> helper(new GuardHelperProcess({ QStringLiteral("lock") }));
    if (helper->command(QLatin1String("open ") + path) != QLatin1String("ok 1"))
        return nullptr;
    // The first number is the mode: 0 unlocked, 1 shared, 2 exclusive. The second says whether to
    // wait, and 0 wants the answer at once.
    const QString answer = helper->command(QStringLiteral("lock %1 0").arg(mode));
    if (answer != (expected ? QLatin1String("ok 1") : QLatin1String("ok 0")))
        return nullptr;
    return helper;
}

void TestLockedFile::closedFileRefusesToLockOrUnlock_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("function");
    const QString lock = QStringLiteral("bool LocalPeerPrivate::LockedFile::lock(");
    QTest::newRow("lock shared") << int(LockedFile::SharedLock)
                                 << "LockedFile::lock(): file is not opened" << lock;
    QTest::newRow("lock exclusive")
        << int(LockedFile::ExclusiveLock) << "LockedFile::lock(): file is not opened" << lock;
    QTest::newRow("lock unlocked")
        << int(LockedFile::Unlocked) << "LockedFile::lock(): file is not opened" << lock;
    // -1 lies outside the lock modes and makes the test call unlock() instead of lock().
    QTest::newRow("unlock") << -1 << "LockedFile::unlock(): file is not opened"
                            << "bool LocalPeerPrivate::LockedFile::unlock()";
}

void TestLockedFile::closedFileRefusesToLockOrUnlock()
{
    QFETCH(int, call);
    QFETCH(QString, warning);
    QFETCH(QString, function);
    LockedFile file(lockPath);
    QTest::ignoreMessage(QtWarningMsg, warning.toLatin1().constData());
    const bool result = call < 0 ? file.unlock() : file.lock(LockedFile::LockMode(call), false);
    QVERIFY(!result);
    QVERIFY(!file.hasLock());
    QCOMPARE(file.currentLockMode(), LockedFile::Unlocked);
    // A warning of the logger, with the place it comes from.
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.at(0).function.startsWith(function), qPrintable(logged.at(0).function));
    QCOMPARE(logged.at(0).category, QStringLiteral("default"));
}

void TestLockedFile::truncateIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("truncate alone") << int(QIODevice::Truncate);
    QTest::newRow("read-write with truncate") << int(QIODevice::ReadWrite | QIODevice::Truncate);
    QTest::newRow("write-only with truncate") << int(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TestLockedFile::truncateIsRefused()
{
    QFETCH(int, mode);
    {
        QFile content(lockPath);
        QVERIFY(content.open(QIODevice::WriteOnly));
        content.write("kept");
    }
    LockedFile file(lockPath);
    QTest::ignoreMessage(QtWarningMsg, "LockedFile::open(): Truncate mode not allowed.");
    QVERIFY(!file.open(QIODevice::OpenMode(mode)));
    QVERIFY(!file.isOpen());
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.at(0).function,
        QStringLiteral("virtual bool LocalPeerPrivate::LockedFile::open(QIODevice::OpenMode)"));
    QCOMPARE(logged.at(0).category, QStringLiteral("default"));

    // A refused open leaves the object usable. The size of 4, the length of "kept", shows that
    // neither the refused call nor this one emptied the file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.size(), qint64(4));
}

void TestLockedFile::opensOnlyARegularFileOfOurOwn_data()
{
    QTest::addColumn<Plant::Kind>("plant");
    // An errno value, where 0 stands for an open that must succeed. ELOOP is what open(2) gives
    // for a symbolic link under O_NOFOLLOW, even when the link leads nowhere.
    QTest::addColumn<int>("error");
    QTest::newRow("nothing: made for us alone") << Plant::Nothing << 0;
    QTest::newRow("a file of ours") << Plant::File << 0;
    QTest::newRow("link to nothing") << Plant::LinkToNothing << ELOOP;
    QTest::newRow("link to a file of ours") << Plant::LinkToFile << ELOOP;
    QTest::newRow("folder") << Plant::Folder << EISDIR;
    QTest::newRow("pipe") << Plant::Pipe << EINVAL;
    QTest::newRow("file of another account") << Plant::ForeignFile << EPERM;
}

void TestLockedFile::opensOnlyARegularFileOfOurOwn()
{
    QFETCH(Plant::Kind, plant);
    QFETCH(int, error);
    // A path of each row's own.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Hides the member of the same name, whose path is shared by the rows: a folder or pipe
    // planted for one row would be in the way of the next.
    const QString lockPath = path(tag + QLatin1String("-lockfile"));
    const QString target = path(tag + QLatin1String(" target"));
    if (!Plant::possible(plant))
        QSKIP("Only root may give a file to another account");
    QVERIFY(Plant::at(plant, lockPath, target));

    LockedFile file(lockPath);
    errno = 0;
    const bool opened = file.open(QIODevice::ReadWrite);
    QCOMPARE(opened, error == 0);
    QCOMPARE(file.isOpen(), opened);
    if (!opened) {
        QCOMPARE(errno, error);
        QCOMPARE(file.errorString(), qt_error_string(error));
    }
    // The name keeps pointing at the path, for the mutex names.
    QCOMPARE(file.fileName(), lockPath);
    struct stat info;
    if (plant == Plant::Nothing) {
        QCOMPARE(::lstat(QFile::encodeName(lockPath).constData(), &info), 0);
        // The mask drops the file type bits: st_mode 0100600 of a regular file gives 0600, read
        // and write for the owner alone.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
    if (plant == Plant::File)
        QCOMPARE(file.size(), qint64(4));
    // A link's target is neither made nor written.
    if (plant == Plant::LinkToNothing)
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &info), -1);
    if (plant == Plant::LinkToFile) {
        QFile content(target);
        QVERIFY(content.open(QIODevice::ReadOnly));
        QCOMPARE(content.readAll(), QByteArray("kept"));
    }
    if (opened)
        QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
}

// Walks one object through the modes with no rival. Asking again for the mode already held
// succeeds, shared turns into exclusive without an unlock() between, lock(Unlocked) does the work
// of unlock(), and unlock() with nothing held still returns true while the file is open.
void TestLockedFile::modesInOneProcess()
{
    LockedFile file(lockPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.lock(LockedFile::SharedLock, false));
    QCOMPARE(file.currentLockMode(), LockedFile::SharedLock);
    QVERIFY(file.lock(LockedFile::SharedLock, false));

    QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
    QCOMPARE(file.currentLockMode(), LockedFile::ExclusiveLock);
    QVERIFY(file.lock(LockedFile::ExclusiveLock, false));

    QVERIFY(file.lock(LockedFile::Unlocked, false));
    QVERIFY(!file.hasLock());
    QVERIFY(file.unlock());

    // Unlocked again, the lock is free for another process.
    QVERIFY(holder(lockPath, LockedFile::ExclusiveLock, true));
}

void TestLockedFile::otherProcessIsRefusedAtOnce_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("granted");
    QTest::newRow("exclusive, then exclusive") << 2 << 2 << false;
    QTest::newRow("exclusive, then shared") << 2 << 1 << false;
    QTest::newRow("shared, then exclusive") << 1 << 2 << false;
    QTest::newRow("shared, then shared") << 1 << 1 << true;
}

void TestLockedFile::otherProcessIsRefusedAtOnce()
{
    QFETCH(int, held);
    QFETCH(int, asked);
    QFETCH(bool, granted);
    const auto first = holder(lockPath, held, true);
    QVERIFY(first);
    const auto second = holder(lockPath, asked, granted);
    QVERIFY(second);
    // A refused helper must report mode 0, not the mode it asked for: held 2 and asked 1 gives "ok
    // 0", held 1 and asked 1 gives "ok 1".
    QCOMPARE(
        second->command(QStringLiteral("mode")), QStringLiteral("ok %1").arg(granted ? asked : 0));
    QCOMPARE(second->errors(), QString());

    QCOMPARE(first->command(QStringLiteral("unlock")), QStringLiteral("ok 1"));
    QCOMPARE(second->command(QStringLiteral("lock %1 0").arg(asked)), QStringLiteral("ok 1"));
    QCOMPARE(first->errors(), QString());
}

void TestLockedFile::blockingExclusiveWaitsForSharedHolder()
{
    const auto reader = holder(lockPath, LockedFile::SharedLock, true);
    QVERIFY(reader);
    // Not made by holder(), which asks without waiting and reads the answer before it returns.
    // Here the request is sent with write(), so the test can go on while the writer is blocked.
    GuardHelperProcess writer({ QStringLiteral("lock") });
    QCOMPARE(writer.command(QLatin1String("open ") + lockPath), QStringLiteral("ok 1"));
    writer.write("lock 2 1\n");
    // An empty line means that no answer came within the limit, so the writer is still waiting. A
    // refusal would have shown up as "ok 0".
    QCOMPARE(writer.nextLine(300), QString());

    QCOMPARE(reader->command(QStringLiteral("unlock")), QStringLiteral("ok 1"));
    QCOMPARE(writer.nextLine(), QStringLiteral("ok 1"));
    QVERIFY(holder(lockPath, LockedFile::SharedLock, false));
}

void TestLockedFile::sixtyFifthReaderIsRefused()
{
    std::vector<std::unique_ptr<GuardHelperProcess>> readers;
    // Indexes 0 to 63 fill the 64 reader slots, one per process. The vector keeps the helpers
    // alive, as a slot is free again once its holder is gone.
    for (int i = 0; i < 64; ++i) {
        readers.push_back(holder(lockPath, LockedFile::SharedLock, true));
        QVERIFY2(readers.back(), qPrintable(QString::number(i)));
    }
    const auto extra = holder(lockPath, LockedFile::SharedLock, false);
    QVERIFY(extra);
    QVERIFY(extra->errors().contains(QLatin1String("LockedFile::lock(): too many readers")));

    // A slot that is given up serves the next reader.
    QCOMPARE(readers.at(17)->command(QStringLiteral("unlock")), QStringLiteral("ok 1"));
    QCOMPARE(extra->command(QStringLiteral("lock 1 0")), QStringLiteral("ok 1"));
    // After 64 - 1 + 1 the slots are full again, so the reader that gave up its own has no claim
    // to it and is refused.
    QCOMPARE(readers.at(17)->command(QStringLiteral("lock 1 0")), QStringLiteral("ok 0"));
}

void TestLockedFile::mutexFailuresCarryTheSystemsText()
{
    LockedFile file(lockPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Locking once makes the object open its write mutex, and unlock() keeps that handle. Without
    // this round the call below would stop at the write mutex and the reader part would go
    // untested.
    QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
    QVERIFY(file.unlock());
    // The mutex layer refuses a folder that others may read; the write mutex
    // is already open, the reader mutexes are not.
    const QByteArray folder = QFile::encodeName(NamedMutex::directory());
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    // The system's text for the error, in the language of the locale.
    const QByteArray reason = " (" + QByteArray(std::strerror(EACCES)) + ")";
    const QByteArray openFailed = "LockedFile::lock(): OpenMutex failed" + reason;
    const QByteArray createFailed = "LockedFile::lock(): CreateMutex failed" + reason;
    QTest::ignoreMessage(QtCriticalMsg, openFailed.constData());
    QTest::ignoreMessage(QtCriticalMsg, createFailed.constData());
    const bool locked = file.lock(LockedFile::SharedLock, false);
    // Restored before any check, because a failing QVERIFY leaves the function at once and the
    // folder would stay at 0755 for the tests that follow.
    QCOMPARE(::chmod(folder.constData(), 0700), 0);
    QVERIFY(!locked);
    QCOMPARE(file.currentLockMode(), LockedFile::Unlocked);
    // Errno warnings come without a place.
    QCOMPARE(logged.size(), 2);
    for (const Logged &message : qAsConst(logged))
        QVERIFY2(message.function.isEmpty() && message.category.isEmpty(),
            qPrintable(message.function + message.category));
    // The write mutex was given back.
    QVERIFY(holder(lockPath, LockedFile::ExclusiveLock, true));
}

void TestLockedFile::killedHolderIsTakenOver_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("otherHandleOpen");
    QTest::newRow("exclusive holder") << 2 << false;
    QTest::newRow("exclusive holder, mutexes kept alive by a waiter") << 2 << true;
    QTest::newRow("shared holder") << 1 << false;
}

void TestLockedFile::killedHolderIsTakenOver()
{
    QFETCH(int, held);
    QFETCH(bool, otherHandleOpen);
    auto victim = holder(lockPath, held, true);
    QVERIFY(victim);
    // A refused locker keeps its write-mutex handle, so the mutex outlives
    // the victim and is found abandoned.
    const auto other
        = otherHandleOpen ? holder(lockPath, LockedFile::ExclusiveLock, false) : nullptr;
    QVERIFY(!otherHandleOpen || other);

    victim->killHard();
    QVERIFY(holder(lockPath, LockedFile::ExclusiveLock, true));
    if (other)
        QCOMPARE(other->command(QStringLiteral("lock 2 0")), QStringLiteral("ok 1"));
}

// A change of mode is not all or nothing. With another reader present the exclusive request fails
// and the shared lock held before is gone too, so a caller that gets false must not go on as a
// reader.
void TestLockedFile::failedChangeToExclusiveLeavesUnlocked()
{
    LockedFile file(lockPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.lock(LockedFile::SharedLock, false));
    const auto reader = holder(lockPath, LockedFile::SharedLock, true);
    QVERIFY(reader);

    QVERIFY(!file.lock(LockedFile::ExclusiveLock, false));
    QCOMPARE(file.currentLockMode(), LockedFile::Unlocked);
    // Nothing is left held: once the other reader leaves, anyone may lock.
    QCOMPARE(reader->command(QStringLiteral("unlock")), QStringLiteral("ok 1"));
    QCOMPARE(reader->command(QStringLiteral("lock 2 0")), QStringLiteral("ok 1"));
}

// The mutex names are fixed by the first lock() and do not follow setFileName(). Although the
// object has other-lockfile open at the end, its lock shuts out users of the first path and leaves
// the new one free.
void TestLockedFile::mutexNamesKeepTheFirstPath()
{
    const QString otherPath = path(QStringLiteral("other-lockfile"));
    LockedFile file(lockPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
    QVERIFY(file.unlock());
    file.close();
    file.setFileName(otherPath);
    QVERIFY(file.open(QIODevice::ReadWrite));

    QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
    QVERIFY(holder(lockPath, LockedFile::ExclusiveLock, false));
    QVERIFY(holder(otherPath, LockedFile::ExclusiveLock, true));
}

void TestLockedFile::mutexesOfEachMode()
{
    using namespace NamedMutex;
    // The path is lower-cased as a whole, so the file Mixed-Case-lockfile yields a mutex name
    // ending in mixed-case-lockfile, and reader slot 0 adds a "0" to that.
    const QString mixedCase = path(QStringLiteral("Mixed-Case-lockfile"));
    const QString base
        = QLatin1String("LockedFile mutex ") + QFileInfo(mixedCase).absoluteFilePath().toLower();
    {
        LockedFile file(mixedCase);
        QVERIFY(file.open(QIODevice::ReadWrite));

        // Shared: reader slot 0 is owned, the write mutex is free again.
        QVERIFY(file.lock(LockedFile::SharedLock, false));
        // open() finds only a mutex that some handle keeps alive; it does not make one. These
        // handles are separate from the object's, so wait() on them times out while the object
        // owns the mutex, even within one process.
        const Handle writer = open(base);
        const Handle reader = open(base + QLatin1Char('0'));
        QVERIFY(writer && reader);
        QCOMPARE(wait(reader, false), TimedOut);
        QCOMPARE(wait(writer, false), Acquired);
        QVERIFY(release(writer));
        // Has to be closed before the look-up below: this handle would keep the reader mutex alive
        // after unlock(), and open() would find it instead of failing with ENOENT.
        close(reader);
        QVERIFY(file.unlock());
        errno = 0;
        QVERIFY(!open(base + QLatin1Char('0')));
        QCOMPARE(errno, ENOENT);

        // Exclusive: the write mutex and every reader slot that exists, here
        // one that a handle keeps without owning it.
        const Handle slot = create(base + QLatin1Char('5'));
        QVERIFY(slot);
        QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
        QCOMPARE(wait(writer, false), TimedOut);
        QCOMPARE(wait(slot, false), TimedOut);
        QVERIFY(file.unlock());
        QCOMPARE(wait(slot, false), Acquired);
        QVERIFY(release(slot));
        close(slot);
        close(writer);
        // Unlocked, the object still holds its write-mutex handle.
        const Handle kept = open(base);
        QVERIFY(kept);
        close(kept);
    }
    errno = 0;
    QVERIFY(!open(base));
    QCOMPARE(errno, ENOENT);
}

void TestLockedFile::closingTheFileKeepsTheLock()
{
    {
        LockedFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.lock(LockedFile::ExclusiveLock, false));
        // close() does not unlock, and unlock() refuses to work on a closed file, so the lock
        // cannot be given back through this object while the file is closed. Code that wants to
        // free the lock must call unlock() first.
        file.close();
        QTest::ignoreMessage(QtWarningMsg, "LockedFile::unlock(): file is not opened");
        QVERIFY(!file.unlock());
        QCOMPARE(file.currentLockMode(), LockedFile::ExclusiveLock);
        QVERIFY(holder(lockPath, LockedFile::ExclusiveLock, false));
    }
    // Only the end of the process gives up what the object could not unlock.
    QVERIFY(holder(lockPath, LockedFile::ExclusiveLock, false));
}

QTEST_GUILESS_MAIN(TestLockedFile)
#include "tst_lockedfile.moc"
