/*
 * Builds real folders, links and files in a scratch directory and asks PrivateFolder which place
 * it would use. Each row sets the runtime folder and what already stands at the name of our own
 * folder, then compares the returned path, the fault and the state left on disk. A first test asks
 * the same of the real environment.
 */
#include "platform/privatefolder.h"
#include "tests/app/plant.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Where the guard's files may go: the runtime folder when it is ours alone,
// else a folder of our own in the temporary folder.
class TestPrivateFolder : public QObject {
    Q_OBJECT
private slots:
    void temporaryIsTheRuntimeFolder();
    void temporaryIn_data();
    void temporaryIn();
};

void TestPrivateFolder::temporaryIsTheRuntimeFolder()
{
    const PrivateFolder::Place place = PrivateFolder::temporary();
    QCOMPARE(place.fault, PrivateFolder::NoFault);
    // Needs XDG_RUNTIME_DIR to name a folder that is private to this account when the test is run.
    QCOMPARE(place.path, QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")));
}

void TestPrivateFolder::temporaryIn_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<Plant::Kind>("plant");
    // True when the answer is our own folder, false when it is the runtime folder.
    QTest::addColumn<bool>("ownFolder");
    QTest::addColumn<int>("fault");

    // "run" is a private folder, "open" one that others may read, "link" a
    // link to "run"; the plant is what stands at our own folder's name.
    QTest::newRow("private runtime folder") << "run" << Plant::Nothing << false << 0;
    QTest::newRow("no runtime folder: own folder made") << QString() << Plant::Nothing << true << 0;
    QTest::newRow("runtime folder open to others") << "open" << Plant::Nothing << true << 0;
    QTest::newRow("runtime folder is a link") << "link" << Plant::Nothing << true << 0;
    QTest::newRow("own folder made earlier") << QString() << Plant::Folder << true << 0;
    // From here on the own folder is refused: the fault says why, and the path still names the
    // folder.
    QTest::newRow("own folder open to others")
        << QString() << Plant::FolderOpenToOthers << true << int(PrivateFolder::OpenToOthers);
    QTest::newRow("own folder of another account")
        << QString() << Plant::ForeignFolder << true << int(PrivateFolder::OtherOwner);
    QTest::newRow("own folder is a link to a private folder")
        << QString() << Plant::LinkToFolder << true << int(PrivateFolder::SymbolicLink);
    QTest::newRow("own folder is a file")
        << QString() << Plant::File << true << int(PrivateFolder::WrongKind);
}

void TestPrivateFolder::temporaryIn()
{
    QFETCH(QString, runtime);
    QFETCH(Plant::Kind, plant);
    QFETCH(bool, ownFolder);
    QFETCH(int, fault);
    if (!Plant::possible(plant))
        QSKIP("Only root may give a file to another account");

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QVERIFY(Plant::at(Plant::Folder, scratch.filePath(QStringLiteral("run"))));
    QVERIFY(Plant::at(Plant::FolderOpenToOthers, scratch.filePath(QStringLiteral("open"))));
    // The link's text is relative and is resolved from the folder it lies in, so it leads to "run"
    // beside it.
    QCOMPARE(
        ::symlink("run", QFile::encodeName(scratch.filePath(QStringLiteral("link"))).constData()),
        0);
    // Open to others, as a shared temporary folder is: the parent's mode must not count against
    // our own folder.
    QVERIFY(Plant::at(Plant::FolderOpenToOthers, scratch.filePath(QStringLiteral("tmp"))));
    // The name ends in the effective user id, so user 1000 gets a folder ending in "-1000" and
    // accounts do not share one.
    const QString own = scratch.filePath(QStringLiteral("tmp/DravikOrlimo-%1").arg(::geteuid()));
    const QByteArray ownBytes = QFile::encodeName(own);
    QVERIFY(Plant::at(plant, own, scratch.filePath(QStringLiteral("target"))));
    struct stat before;
    // lstat() looks at a link itself and not at its target, so a planted link is compared as a
    // link. False means that nothing stood there before the call.
    const bool planted = ::lstat(ownBytes, &before) == 0;

    const PrivateFolder::Place place
        = PrivateFolder::temporaryIn(runtime.isEmpty() ? QString() : scratch.filePath(runtime),
            scratch.filePath(QStringLiteral("tmp")));
    QCOMPARE(int(place.fault), fault);
    QCOMPARE(place.path, ownFolder ? own : scratch.filePath(runtime));

    struct stat after;
    // Nothing stood there, so the call must have made a real folder with exactly mode 0700.
    if (ownFolder && !planted) {
        QCOMPARE(::lstat(ownBytes, &after), 0);
        QVERIFY(S_ISDIR(after.st_mode));
        QCOMPARE(after.st_mode & 0777, mode_t(0700));
    } else if (ownFolder) {
        // A refused folder is left as it was.
        QCOMPARE(::lstat(ownBytes, &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
    } else {
        // With a usable runtime folder, our own must not even be created.
        QCOMPARE(::lstat(ownBytes, &after), -1);
    }
}

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
