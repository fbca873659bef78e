/*
 * Drives the named mutexes through several handles inside this process, and through a helper
 * process that is killed or kept waiting while the test looks on from outside. Each mutex is
 * shared by name, so a second handle on the same name plays the rival. Waits made here pass false
 * and are expected to answer at once, which lets one thread play both sides. Where a refusal has a
 * reason, errno is set to zero just before the call and compared after it.
 */
#include "platform/namedmutex.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using namespace NamedMutex;

// Lets WaitResult be a column type, so that the data functions can store it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(NamedMutex::WaitResult)

// Closes every handle it was given when the test ends.
class Handles {
public:
    ~Handles()
    {
        for (Handle handle : qAsConst(handles))
            close(handle);
    }
    // Hands the handle back, so a create or open can be wrapped and checked in one expression. A
    // null one is returned but not kept, and the destructor then closes only real handles.
    Handle add(Handle handle)
    {
        if (handle)
            handles.append(handle);
        return handle;
    }

private:
    // A handle that a test closes by hand must stay out of this list, or it would be closed twice.
    QVector<Handle> handles;
};

class TestNamedMutex : public QObject {
    Q_OBJECT
private slots:
    void absentIsToldApartFromFailure();
    void existsWhileAHandleIsOpen();
    void ownershipBelongsToOneHandle();
    void closingAnOwnedHandleKeepsOwnership();
    void waitAllTakesAllOrNothing();
    void waitAllCount_data();
    void waitAllCount();
    void ownerDeath_data();
    void ownerDeath();
    void blockedWaitAllHoldsNothing();
    void filesArePrivateAndNamedByHash();

private:
    // Builds a name from the running test and its data row: the row "one" of waitAllCount gives
    // "waitAllCountone". Without a data row the tag is null and adds nothing.
    QString name() const
    {
        return QString::fromLatin1(QTest::currentTestFunction())
            + QLatin1String(QTest::currentDataTag());
    }
};

void TestNamedMutex::absentIsToldApartFromFailure()
{
    // Cleared first, so that a value left by an earlier call cannot pass for the answer.
    errno = 0;
    QVERIFY(!open(QStringLiteral("never created")));
    QCOMPARE(errno, ENOENT);

    Handles handles;
    QVERIFY(handles.add(create(name())));
    const QByteArray folder = QFile::encodeName(directory());
    // Mode 0755 lets others read the folder. Both calls must then refuse with EACCES, even open()
    // on a name that exists, which keeps a refusal distinct from ENOENT.
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    errno = 0;
    QVERIFY(!open(name()));
    const int openError = errno;
    errno = 0;
    QVERIFY(!create(QStringLiteral("another")));
    const int createError = errno;
    // The mode goes back before the saved errors are compared: a failed QCOMPARE leaves the
    // function at once, and later tests would then meet the open folder.
    QCOMPARE(::chmod(folder.constData(), 0700), 0);
    QCOMPARE(openError, EACCES);
    QCOMPARE(createError, EACCES);
}

void TestNamedMutex::existsWhileAHandleIsOpen()
{
    const Handle first = create(name());
    QVERIFY(first);
    const Handle second = open(name());
    QVERIFY(second);
    // The handle that created the mutex has no special role: the name can still be opened while
    // the second handle is left.
    close(first);
    const Handle third = open(name());
    QVERIFY(third);
    close(second);
    close(third);

    errno = 0;
    QVERIFY(!open(name()));
    QCOMPARE(errno, ENOENT);
}

void TestNamedMutex::ownershipBelongsToOneHandle()
{
    Handles handles;
    const Handle first = handles.add(create(name()));
    const Handle second = handles.add(open(name()));
    QVERIFY(first && second);

    // Ownership is counted per handle. The first handle waits twice, so after one release the
    // second still times out, and only the second release lets it in.
    QCOMPARE(wait(first, false), Acquired);
    QCOMPARE(wait(second, false), TimedOut);
    QCOMPARE(wait(first, false), Acquired);
    QVERIFY(release(first));
    QCOMPARE(wait(second, false), TimedOut);
    QVERIFY(release(first));
    QCOMPARE(wait(second, false), Acquired);

    errno = 0;
    // The second handle owns the mutex now, so a release through the first is refused with EPERM.
    QVERIFY(!release(first));
    QCOMPARE(errno, EPERM);
    QVERIFY(release(second));
}

void TestNamedMutex::closingAnOwnedHandleKeepsOwnership()
{
    Handles handles;
    // Kept out of the list because it is closed by hand below.
    const Handle owner = create(name());
    const Handle other = handles.add(create(name()));
    QCOMPARE(wait(owner, false), Acquired);
    // Closing is not releasing. The owning process is still alive, so the other handle sees a held
    // mutex, not an abandoned one.
    close(owner);
    QCOMPARE(wait(other, false), TimedOut);
}

void TestNamedMutex::waitAllTakesAllOrNothing()
{
    Handles handles;
    QVector<Handle> mine;
    QVector<Handle> others;
    // Two handles on each of three mutexes: one set waits for all, the other acts as the rival.
    for (const char *part : { "a", "b", "c" }) {
        mine.append(handles.add(create(name() + QLatin1String(part))));
        others.append(handles.add(create(name() + QLatin1String(part))));
    }
    // The middle one is taken, so waitAll() fails with free mutexes on both sides of it.
    QCOMPARE(wait(others.at(1), false), Acquired);
    QCOMPARE(waitAll(mine, false), TimedOut);
    // What was free before the failed wait is free after it.
    QCOMPARE(wait(others.at(0), false), Acquired);
    QCOMPARE(wait(others.at(2), false), Acquired);
    for (Handle handle : qAsConst(others))
        QVERIFY(release(handle));

    QCOMPARE(waitAll(mine, false), Acquired);
    for (Handle handle : qAsConst(others))
        QCOMPARE(wait(handle, false), TimedOut);
}

void TestNamedMutex::waitAllCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<WaitResult>("result");
    // An empty list is an error, not a wait that succeeds at once.
    QTest::newRow("none") << 0 << Failed;
    QTest::newRow("one") << 1 << Acquired;
    QTest::newRow("the most") << MaximumWaitCount << Acquired;
    QTest::newRow("one too many") << MaximumWaitCount + 1 << Failed;
}

void TestNamedMutex::waitAllCount()
{
    QFETCH(int, count);
    QFETCH(WaitResult, result);
    Handles handles;
    QVector<Handle> mutexes;
    for (int i = 0; i < count; ++i)
        mutexes.append(handles.add(create(name() + QString::number(i))));
    errno = 0;
    QCOMPARE(waitAll(mutexes, false), result);
    if (result == Failed)
        QCOMPARE(errno, EINVAL);
    // After a failed wait each release must fail too, which shows that no mutex of the list was
    // left owned.
    for (Handle handle : qAsConst(mutexes))
        QCOMPARE(release(handle), result == Acquired);
}

void TestNamedMutex::ownerDeath_data()
{
    QTest::addColumn<bool>("otherHandleOpen");
    QTest::addColumn<WaitResult>("result");
    QTest::newRow("another handle keeps the mutex") << true << Abandoned;
    // With the last handle gone the mutex is gone too; the next one is new.
    QTest::newRow("the owner had the only handle") << false << Acquired;
}

void TestNamedMutex::ownerDeath()
{
    QFETCH(bool, otherHandleOpen);
    QFETCH(WaitResult, result);
    Handles handles;
    // In the first row this handle keeps the mutex in being past the helper's death; in the second
    // the helper alone holds it open.
    Handle mine = otherHandleOpen ? handles.add(create(name())) : nullptr;
    QProcess owner;
    owner.start(QStringLiteral(GUARDHELPER_PATH), { QStringLiteral("mutex"), name() });
    QVERIFY(owner.waitForReadyRead(10000));
    // The helper's line tells that it owns the mutex, so the kill cannot come too early.
    QCOMPARE(owner.readLine().trimmed(), QByteArray("held"));
    if (mine)
        QCOMPARE(wait(mine, false), TimedOut);

    owner.kill();
    // The wait below does not block, so the helper has to be gone before it.
    owner.waitForFinished();
    if (!mine) {
        errno = 0;
        QVERIFY(!open(name()));
        QCOMPARE(errno, ENOENT);
        mine = handles.add(create(name()));
        QVERIFY(mine);
    }
    // Abandoned still grants ownership, as the release after it shows. It is reported once: the
    // next wait is a plain Acquired.
    QCOMPARE(wait(mine, false), result);
    QVERIFY(release(mine));
    QCOMPARE(wait(mine, false), Acquired);
    QVERIFY(release(mine));
}

void TestNamedMutex::blockedWaitAllHoldsNothing()
{
    Handles handles;
    const Handle first = handles.add(create(name() + QLatin1String("1")));
    const Handle second = handles.add(create(name() + QLatin1String("2")));
    QCOMPARE(wait(first, false), Acquired);

    QProcess waiter;
    waiter.start(QStringLiteral(GUARDHELPER_PATH),
        { QStringLiteral("waitall"), name() + QLatin1String("1"), name() + QLatin1String("2") });
    QVERIFY(waiter.waitForReadyRead(10000));
    QCOMPARE(waiter.readLine().trimmed(), QByteArray("waiting"));
    // Silence for 300 ms shows that the helper is still blocked on the first mutex.
    QVERIFY(!waiter.waitForReadyRead(300));
    // While it waits for the first, the second stays free for others.
    QCOMPARE(wait(second, false), Acquired);
    QVERIFY(release(second));

    // Both are free from here on, so the helper's wait can end.
    QVERIFY(release(first));
    QVERIFY(waiter.waitForReadyRead(10000));
    QCOMPARE(waiter.readLine().trimmed(), QByteArray("acquired"));
    waiter.waitForFinished();
}

void TestNamedMutex::filesArePrivateAndNamedByHash()
{
    Handles handles;
    const QString secret = QStringLiteral("LockedFile mutex c:/users/secret/app-lockfile");
    QVERIFY(handles.add(create(secret)));
    QCOMPARE(QFileInfo(directory()).absolutePath(),
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));

    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(directory()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    const QFileInfoList files = QDir(directory()).entryInfoList(QDir::Files);
    // Without a file the loop below would pass having checked nothing.
    QVERIFY(!files.isEmpty());
    for (const QFileInfo &file : files) {
        QVERIFY2(!file.fileName().contains(QLatin1String("secret")), qPrintable(file.fileName()));
        // Masks out the owner's bits: only read and write for group and others must be absent.
        QCOMPARE(file.permissions()
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
    }
}

QTEST_GUILESS_MAIN(TestNamedMutex)
#include "tst_namedmutex.moc"
