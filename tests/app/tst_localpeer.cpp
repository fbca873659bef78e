/*
 * Exercises the single-instance guard from the names it derives up to real processes competing for
 * one lock. Pure tests check deriveNames() against a separately written checksum and feed
 * FrameReader bytes directly. The others set a LocalPeer in this process against
 * GuardHelperProcess children that hold the lock, send raw bytes, or start as complete launches. A
 * peer that gets the lock is primary and listens on a socket beside the lock file; one that does
 * not is secondary and forwards its message there. init() gives each test and row its own key,
 * hence its own lock file and socket.
 */
#include "app/framereader.h"
#include "app/localpeer.h"
#include "guardhelperprocess.h"
#include "plant.h"
#include "platform/privatefolder.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using LocalPeerPrivate::FrameReader;

// Lets the status be a table column, which Qt Test stores in a QVariant.
Q_DECLARE_METATYPE(FrameReader::Status)

namespace {

// The X.25 CRC written out bit by bit, to check the names against.
quint16 x25(const QByteArray &bytes)
{
    // The register starts with all bits set, takes each byte low bit first, and is inverted at the
    // end. 0x8408 is the X.25 polynomial 0x1021 with its bits reversed, to match the shift to the
    // right.
    quint16 crc = 0xffff;
    for (const char byte : bytes) {
        // The cast to quint8 matters for bytes of 0x80 and above, such as those of accented
        // letters: where char is signed they would be sign-extended and spoil the high half of the
        // checksum.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    return quint16(~crc);
}

// A key whose checksum satisfies the test.
template<typename Test> QString keyWhere(Test test)
{
    // Tries "k0", "k1", "k2" and so on, with no upper bound, so the test must accept some 16-bit
    // value that these keys reach. The one letter keeps the readable part of the derived name at
    // "k".
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        if (test(x25(key.toUtf8())))
            return key;
    }
}

bool sessionOne(quint32 *id)
{
    *id = 1;
    return true;
}
// The top bit is set, so a name that treated the id as signed would not come out as "fedcba98".
bool sessionLarge(quint32 *id)
{
    *id = 0xfedcba98u;
    return true;
}
// Leaves the id untouched and reports failure. The name is then expected to end in "-0", which
// differs from having no function at all, where the session part is missing.
bool sessionFails(quint32 *)
{
    return false;
}
// Stands in as a resolver that finds no session function.
Session::IdFunction noSessionFunction()
{
    return nullptr;
}

QStringList warnings;
QtMessageHandler previousHandler = nullptr;
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Critical messages count as well, so a test that expects an empty list also rules those out.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warnings.append(message);
    previousHandler(type, context, message);
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Takes the folder to be the one where the guard's files go, as the guard
// itself finds it.
QString privateFolder()
{
    return PrivateFolder::temporary().path;
}

QString ownFolderName()
{
    // The effective user id keeps the folders of two accounts apart within a shared temporary
    // folder.
    return QStringLiteral("DravikOrlimo-%1").arg(::geteuid());
}

} // namespace

// The order of the slots matters, since Qt Test runs test functions as declared and the session
// function may be looked up once per process. The tests share no state beyond the key and the
// recorded warnings, both renewed by init().
class TestLocalPeer : public QObject {
    Q_OBJECT
private slots:
    // Runs first: no peer of this process may have found the session function yet.
    void nameWithoutSessionFunction();
    // Qt Test calls this before the first test function although it is declared second.
    void initTestCase();
    void init();
    void names_data();
    void names();
    void frameReader_data();
    void frameReader();
    void frameReaderTakesPieces();
    void senderWritesOneFrameAndWantsAck_data();
    void senderWritesOneFrameAndWantsAck();
    void receiver_data();
    void receiver();
    void primaryDecidesOnceAndSendsNothing();
    void serverGoesBeforeTheLock();
    void killedPrimaryIsReplaced();
    void secondaryWhosePrimaryEndsBecomesPrimary();
    void launchThatCannotGuardSaysWhy_data();
    void launchThatCannotGuardSaysWhy();
    void lockFileThatCannotBeOpenedMakesASecondary();
    void primaryThatCannotListenStaysPrimary();

private:
    // Repeats the derivation with the real session function and the real private folder, so a test
    // can find the socket and lock file of a peer made with the same key.
    LocalPeer::Names namesOf(const QString &key) const
    {
        return LocalPeer::deriveNames(
            key, QString(), Session::resolveIdFunction(), privateFolder());
    }
    QString key;
};

// Makes two peers with the same key, one without and one with a session function, and reads from
// the files left behind which names they used. Making a peer is enough to create its lock file;
// isClient() is not called.
void TestLocalPeer::nameWithoutSessionFunction()
{
    Session::setResolver(&noSessionFunction);
    {
        LocalPeer peer(nullptr, QStringLiteral("123456789"));
    }
    Session::setResolver(nullptr);
    // The empty result is not kept: the next peer looks again.
    {
        LocalPeer peer(nullptr, QStringLiteral("123456789"));
    }
    quint32 session = 0;
    QVERIFY(Session::currentSessionId(&session));

    // The list is compared whole, so the private folder must hold no other "singleinstance-*" file
    // when this test starts.
    QStringList files
        = QDir(privateFolder()).entryList({ QStringLiteral("singleinstance-*") }, QDir::Files);
    // Gives a fixed order: a hexadecimal digit sorts before the "l" of "lockfile", so the name
    // with the session comes first.
    files.sort();
    // The key has no letters, so nothing stands between the first two dashes. 906e is its
    // checksum, and the session id follows in hexadecimal without padding.
    QCOMPARE(files,
        QStringList({ QStringLiteral("singleinstance--906e-%1-lockfile").arg(session, 0, 16),
            QStringLiteral("singleinstance--906e-lockfile") }));
}

void TestLocalPeer::initTestCase()
{
    previousHandler = qInstallMessageHandler(recordWarnings);
}

void TestLocalPeer::init()
{
    warnings.clear();
    // A test without rows has a null data tag, which adds nothing: the key is then, for example,
    // "peer-killedPrimaryIsReplaced". Without separate keys, a lock or socket left by one row
    // could decide the next.
    key = QStringLiteral("peer-") + QString::fromLatin1(QTest::currentTestFunction())
        + QString::fromLatin1(QTest::currentDataTag());
}

void TestLocalPeer::names_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("applicationFilePath");
    // Function pointers travel as void * because the column needs a type that QVariant knows. Null
    // means that no session function was found.
    QTest::addColumn<void *>("session");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("peerKey");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("lockFilePath");

    // The checksum covers the UTF-8 bytes of the complete key, not just the letters shown in the
    // name, and is written in hexadecimal without leading zeros.
    auto checksum = [](const QString &key) { return QString::number(x25(key.toUtf8()), 16); };
    const QString myApp = QStringLiteral("c:/program files/firm/my app 2.exe");
    // With no key given, the lower-cased executable path becomes the key. The letters of "my app
    // 2.exe" are "myappexe", of which the first six, "myappe", go into the name.
    QTest::newRow("executable path, lower-cased, letters of its file name")
        << QString() << QStringLiteral("C:/Program Files/Firm/My App 2.exe") << (void *)nullptr
        << QStringLiteral("/Temp") << myApp
        << QLatin1String("singleinstance-myappe-") + checksum(myApp)
        << QLatin1String("/Temp/singleinstance-myappe-") + checksum(myApp)
            + QLatin1String("-lockfile");
    // Fewer than six letters are taken as they are: "7z.exe" gives "zexe", without padding.
    QTest::newRow("few letters") << QString() << QStringLiteral("/opt/7z.exe") << (void *)nullptr
                                 << QStringLiteral("/tmp") << QStringLiteral("/opt/7z.exe")
                                 << QLatin1String("singleinstance-zexe-")
            + checksum(QStringLiteral("/opt/7z.exe"))
                                 << QLatin1String("/tmp/singleinstance-zexe-")
            + checksum(QStringLiteral("/opt/7z.exe")) + QLatin1String("-lockfile");
    const QString accented = QStringLiteral("/opt/\u00e9t\u00e9/\u00e9\u00e0\u00fc.\u00e7\u00e9");
    // Accented letters are dropped from the readable part, which ends up empty here. The checksum
    // still tells such programs apart.
    QTest::newRow("no ASCII letter in the file name")
        << QString() << accented << (void *)nullptr << QStringLiteral("/tmp") << accented
        << QLatin1String("singleinstance--") + checksum(accented)
        << QLatin1String("/tmp/singleinstance--") + checksum(accented) + QLatin1String("-lockfile");
    QTest::newRow("nine digits") << QStringLiteral("123456789") << QString() << (void *)nullptr
                                 << QStringLiteral("/tmp") << QStringLiteral("123456789")
                                 << QStringLiteral("singleinstance--906e")
                                 << QStringLiteral("/tmp/singleinstance--906e-lockfile");
    QTest::newRow("session one") << QStringLiteral("123456789") << QString() << (void *)&sessionOne
                                 << QStringLiteral("/tmp") << QStringLiteral("123456789")
                                 << QStringLiteral("singleinstance--906e-1")
                                 << QStringLiteral("/tmp/singleinstance--906e-1-lockfile");
    QTest::newRow("large session")
        << QStringLiteral("123456789") << QString() << (void *)&sessionLarge
        << QStringLiteral("/tmp") << QStringLiteral("123456789")
        << QStringLiteral("singleinstance--906e-fedcba98")
        << QStringLiteral("/tmp/singleinstance--906e-fedcba98-lockfile");
    // A failed call still counts as having a session function, so the name gets "-0" rather than
    // losing its last part.
    QTest::newRow("failing session call")
        << QStringLiteral("123456789") << QString() << (void *)&sessionFails
        << QStringLiteral("/tmp") << QStringLiteral("123456789")
        << QStringLiteral("singleinstance--906e-0")
        << QStringLiteral("/tmp/singleinstance--906e-0-lockfile");
    // A checksum below 0x1000 has at most three hexadecimal digits, so this row shows that the
    // name is not padded to four. Zero is left to the next row.
    const QString shortKey = keyWhere([](quint16 crc) { return crc < 0x1000 && crc != 0; });
    QTest::newRow("checksum below 0x1000")
        << shortKey << QString() << (void *)nullptr << QStringLiteral("/tmp") << shortKey
        << QLatin1String("singleinstance-k-") + QString::number(x25(shortKey.toUtf8()), 16)
        << QLatin1String("/tmp/singleinstance-k-") + QString::number(x25(shortKey.toUtf8()), 16)
            + QLatin1String("-lockfile");
    const QString zeroKey = keyWhere([](quint16 crc) { return crc == 0; });
    QTest::newRow("checksum zero")
        << zeroKey << QString() << (void *)nullptr << QStringLiteral("/tmp") << zeroKey
        << QStringLiteral("singleinstance-k-0")
        << QStringLiteral("/tmp/singleinstance-k-0-lockfile");
    // Without a folder there can be no lock file path, so that is empty, while the server name is
    // still derived.
    QTest::newRow("no folder") << QStringLiteral("123456789") << QString() << (void *)nullptr
                               << QString() << QStringLiteral("123456789")
                               << QStringLiteral("singleinstance--906e") << QString();
    // A given key wins over the executable path, keeps its capitals and gives letters from all of
    // it, not just from what follows the slash. The folder is cleaned: "/tmp/a/../b" becomes
    // "/tmp/b".
    QTest::newRow("given key kept as it is, letters of the whole key")
        << QStringLiteral("My/Key-Z") << QStringLiteral("/ignored") << (void *)nullptr
        << QStringLiteral("/tmp/a/../b") << QStringLiteral("My/Key-Z")
        << QLatin1String("singleinstance-MyKeyZ-") + checksum(QStringLiteral("My/Key-Z"))
        << QLatin1String("/tmp/b/singleinstance-MyKeyZ-") + checksum(QStringLiteral("My/Key-Z"))
            + QLatin1String("-lockfile");
}

void TestLocalPeer::names()
{
    QFETCH(QString, key);
    QFETCH(QString, applicationFilePath);
    QFETCH(void *, session);
    QFETCH(QString, folder);
    QFETCH(QString, peerKey);
    QFETCH(QString, serverName);
    QFETCH(QString, lockFilePath);
    // Checks the checker first: 0x906e is the standard check value of this CRC for these nine
    // digits. Were x25() wrong, the expected names would be wrong too.
    QCOMPARE(x25("123456789"), quint16(0x906e));

    // Turns the column back into the function type it was cast from; a null pointer stays null.
    const LocalPeer::Names names = LocalPeer::deriveNames(
        key, applicationFilePath, reinterpret_cast<Session::IdFunction>(session), folder);
    QCOMPARE(names.peerKey, peerKey);
    QCOMPARE(names.serverName, serverName);
    QCOMPARE(names.lockFilePath, lockFilePath);
    // Both ends reach the socket by its full path, beside the lock file: a
    // bare name would put it in the shared temporary folder.
    if (lockFilePath.isEmpty())
        QCOMPARE(names.serverPath, QString());
    else
        QCOMPARE(names.serverPath + QLatin1String("-lockfile"), lockFilePath);
}

void TestLocalPeer::frameReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FrameReader::Status>("status");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("text");

    // A frame is a four-byte length, high byte first, followed by that many bytes of UTF-8. Here 4
    // + 8 = 12 bytes are taken and none are missing.
    QTest::newRow("activate") << QByteArray::fromHex("00000008") + "activate"
                              << FrameReader::Complete << 12 << 0 << "activate";
    // Ten bytes are offered and seven taken, 4 + 3. The caller learns from the return value where
    // the frame ended.
    QTest::newRow("bytes past the frame are left")
        << QByteArray::fromHex("00000003") + "abcdef" << FrameReader::Complete << 7 << 0 << "abc";
    QTest::newRow("empty text") << QByteArray::fromHex("00000000") << FrameReader::Complete << 4
                                << 0 << "";
    // All nine text bytes are consumed, 4 + 9 = 13, although the text stops at the zero byte.
    // Stopping early would leave "ivate" in the stream.
    QTest::newRow("zero byte ends the text")
        << QByteArray::fromHex("00000009") + QByteArray("act\0ivate", 9) << FrameReader::Complete
        << 13 << 0 << "act";
    // The length counts bytes, not characters: three characters take five bytes here.
    QTest::newRow("UTF-8") << QByteArray::fromHex("00000005c3a974c3a9") << FrameReader::Complete
                           << 9 << 0 << QStringLiteral("\u00e9t\u00e9");
    // Of eight text bytes three have come, so five are missing. The text so far can already be
    // read.
    QTest::newRow("text still coming")
        << QByteArray::fromHex("00000008") + "act" << FrameReader::ReadingText << 7 << 5 << "act";
    // Until the length is complete, the missing count refers to the length itself: two of its four
    // bytes.
    QTest::newRow("length still coming")
        << QByteArray::fromHex("0000") << FrameReader::ReadingLength << 2 << 2 << "";
    // The length is signed, so ffffffff is -1. It is refused as soon as its four bytes are in, and
    // the "x" behind it is not taken.
    QTest::newRow("negative length")
        << QByteArray::fromHex("ffffffff") + "x" << FrameReader::BadLength << 4 << 0 << "";
    QTest::newRow("most negative length")
        << QByteArray::fromHex("80000000") << FrameReader::BadLength << 4 << 0 << "";
    QTest::newRow("one byte above 1 MiB")
        << QByteArray::fromHex("00100001") + "x" << FrameReader::BadLength << 4 << 0 << "";
    // The limit itself is allowed: 0x00100000 is 1048576 bytes, and after one byte 1048575 are
    // still missing.
    QTest::newRow("1 MiB") << QByteArray::fromHex("00100000") + "x" << FrameReader::ReadingText << 5
                           << 1024 * 1024 - 1 << "x";
}

void TestLocalPeer::frameReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FrameReader::Status, status);
    QFETCH(int, taken);
    QFETCH(int, missing);
    QFETCH(QString, text);

    FrameReader frame;
    QCOMPARE(frame.take(bytes.constData(), bytes.size()), taken);
    QCOMPARE(frame.status(), status);
    QCOMPARE(frame.missing(), missing);
    QCOMPARE(frame.text(), text);
    // Once complete or refused, it takes nothing more.
    if (status == FrameReader::Complete || status == FrameReader::BadLength)
        QCOMPARE(frame.take("more", 4), 0);
}

void TestLocalPeer::frameReaderTakesPieces()
{
    const QByteArray bytes
        = QByteArray::fromHex("0000000a") + QByteArray("hand\0 over", 10) + "tail";
    // Splits the same 18 bytes at each piece size from 1 to 18, so the cuts fall inside the
    // length, inside the text and across the frame's end. With pieces of 5 the reader takes 5, 5
    // and 4 bytes, then nothing.
    for (int piece = 1; piece <= bytes.size(); ++piece) {
        FrameReader frame;
        int offset = 0;
        while (offset < bytes.size()) {
            const int taken
                = frame.take(bytes.constData() + offset, qMin(piece, int(bytes.size()) - offset));
            if (taken == 0)
                break;
            offset += taken;
        }
        // 4 + 10 bytes belong to the frame, so "tail" stays untouched whatever the piece size.
        // length() keeps the announced 10 although the text ends at the zero byte after "hand".
        QCOMPARE(offset, 14);
        QCOMPARE(frame.status(), FrameReader::Complete);
        QCOMPARE(frame.length(), 10);
        QCOMPARE(frame.text(), QStringLiteral("hand"));
    }
}

void TestLocalPeer::senderWritesOneFrameAndWantsAck_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("acknowledged");
    QTest::newRow("activate") << "activate" << QByteArray("ack") << true
                              << QByteArray::fromHex("00000008") + "activate" << true;
    // An empty message is still a message: four zero bytes go out and an answer is expected.
    QTest::newRow("empty") << "" << QByteArray("ack") << true << QByteArray::fromHex("00000000")
                           << true;
    QTest::newRow("UTF-8") << QStringLiteral("\u00e9") << QByteArray("ack") << true
                           << QByteArray::fromHex("00000002c3a9") << true;
    QTest::newRow("other answer") << "activate" << QByteArray("nak") << true
                                  << QByteArray::fromHex("00000008") + "activate" << false;
    // The first bytes of the right answer are not enough; "ac" counts as no acknowledgement.
    QTest::newRow("short answer") << "activate" << QByteArray("ac") << true
                                  << QByteArray::fromHex("00000008") + "activate" << false;
    QTest::newRow("no answer") << "activate" << QByteArray() << true
                               << QByteArray::fromHex("00000008") + "activate" << false;
    QTest::newRow("nobody listens") << "activate" << QByteArray() << false << QByteArray() << false;
}

void TestLocalPeer::senderWritesOneFrameAndWantsAck()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, reply);
    QFETCH(bool, listening);
    QFETCH(QByteArray, frame);
    QFETCH(bool, acknowledged);

    // Another process holds the lock; a plain server stands in for it.
    const LocalPeer::Names names = namesOf(key);
    GuardHelperProcess holder({ QStringLiteral("lock") });
    QCOMPARE(holder.command(QLatin1String("open ") + names.lockFilePath), QStringLiteral("ok 1"));
    QCOMPARE(holder.command(QStringLiteral("lock 2 0")), QStringLiteral("ok 1"));

    // Written by the server thread and read here only after wait(), so it needs no lock.
    QByteArray received;
    // Released once listen() has been called. Without it the peer could try to connect before the
    // socket exists, and the row would fail by chance.
    QSemaphore listens;
    // The server and its socket are made and used inside the thread. It runs no event loop, so
    // each step goes through a blocking waitFor call with a time limit.
    std::unique_ptr<QThread> server(QThread::create([&] {
        QLocalServer server;
        server.listen(names.serverPath);
        listens.release();
        if (!server.waitForNewConnection(5000))
            return;
        QLocalSocket *socket = server.nextPendingConnection();
        // A frame may arrive in several pieces, so reading goes on until the expected size is
        // reached or nothing comes for five seconds.
        while (received.size() < frame.size() && socket->waitForReadyRead(5000))
            received += socket->readAll();
        if (!reply.isEmpty()) {
            socket->write(reply);
            socket->waitForBytesWritten(1000);
        }
        // Keeps the connection open after the answer until the peer closes it. Without an answer,
        // this is the time in which the peer waits in vain.
        socket->waitForDisconnected(1000);
    }));
    if (listening) {
        server->start();
        listens.acquire();
    }

    LocalPeer peer(nullptr, key);
    QCOMPARE(peer.forwardMessage(message, 1000), acknowledged);
    // Returns at once for the row where the thread was never started.
    server->wait();
    QCOMPARE(hex(received), hex(frame));
    QCOMPARE(warnings, QStringList());
}

void TestLocalPeer::receiver_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What the sender does once its bytes are written: "wait" for a reply, "close" the connection,
    // or "stall" with it open. The reply column is compared for "wait" rows only.
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("warned");

    QTest::newRow("activate") << QByteArray::fromHex("00000008") + "activate"
                              << "wait" << true << "activate"
                              << "ack" << false;
    QTest::newRow("empty") << QByteArray::fromHex("00000000") << "wait" << true << ""
                           << "ack" << false;
    QTest::newRow("zero byte ends the text")
        << QByteArray::fromHex("00000009") + QByteArray("act\0ivate", 9) << "wait" << true << "act"
        << "ack" << false;
    QTest::newRow("negative length") << QByteArray::fromHex("ffffffff") + "activate"
                                     << "wait" << false << ""
                                     << "" << true;
    QTest::newRow("above 1 MiB") << QByteArray::fromHex("00100001") + "activate"
                                 << "wait" << false << ""
                                 << "" << true;
    QTest::newRow("closed inside the length")
        << QByteArray::fromHex("0000") << "close" << false << ""
        << "" << true;
    // Closing inside the text loses the message and is warned about, in contrast to the stalled
    // sender below.
    QTest::newRow("closed inside the text") << QByteArray::fromHex("00000008") + "act"
                                            << "close" << false << ""
                                            << "" << true;
    QTest::newRow("stalls before the length") << QByteArray() << "stall" << false << ""
                                              << "" << true;
    // A stall inside the text is treated differently from one before the length: what has come,
    // "act", is emitted and no warning is given.
    QTest::newRow("stalls inside the text") << QByteArray::fromHex("00000008") + "act"
                                            << "stall" << true << "act"
                                            << "" << false;
}

void TestLocalPeer::receiver()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, after);
    QFETCH(bool, emitted);
    QFETCH(QString, text);
    QFETCH(QString, reply);
    QFETCH(bool, warned);

    // The peer must be primary before a sender starts, because asking isClient() is what takes the
    // lock and begins listening.
    LocalPeer peer(nullptr, key);
    QVERIFY(!peer.isClient());
    QSignalSpy received(&peer, &LocalPeer::messageReceived);
    // The sender has its answer and has gone by the time the signal comes.
    std::unique_ptr<GuardHelperProcess> sender;
    bool senderGone = false;
    // Connected before the sender exists, and reached by reference, so the callback finds the
    // process created below. It waits inside the signal: the sender can end there only if its
    // answer was sent before the signal.
    if (after == QLatin1String("wait"))
        connect(&peer, &LocalPeer::messageReceived, this,
            [&] { senderGone = sender->waitForFinished(10000); });
    // The bytes travel in hexadecimal, since a command-line argument cannot hold a zero byte.
    sender.reset(new GuardHelperProcess(
        { QStringLiteral("raw"), namesOf(key).serverPath, hex(bytes), after }));
    QCOMPARE(sender->nextLine(), QStringLiteral("written"));
    // Trimming covers an empty reply, where "reply " has nothing after its space.
    if (after == QLatin1String("wait"))
        QCOMPARE(sender->nextLine(), (QStringLiteral("reply ") + hex(reply.toLatin1())).trimmed());
    // Ends on either outcome, a message or a warning, whichever the row leads to. The long limit
    // leaves time for the peer to give up on a stalled sender.
    QTRY_COMPARE_WITH_TIMEOUT(received.size() + int(!warnings.isEmpty()), 1, 20000);
    QCOMPARE(received.size(), int(emitted));
    if (emitted) {
        QCOMPARE(received.at(0).at(0).toString(), text);
        // False for the stalled row, where the callback was not connected.
        QCOMPARE(senderGone, after == QLatin1String("wait"));
    }
    QCOMPARE(warnings.size(), int(warned));
    if (warned)
        QVERIFY2(warnings.at(0).startsWith(QLatin1String("LocalPeer: Message reception failed ")),
            qPrintable(warnings.at(0)));

    // Whatever the last peer did, the next hand-over is answered.
    GuardHelperProcess next({ QStringLiteral("core"), key, QStringLiteral("next") });
    QCOMPARE(next.nextLine(), QStringLiteral("secondary"));
    QCOMPARE(next.nextLine(), QStringLiteral("sent 1"));
    QTRY_COMPARE(received.size(), int(emitted) + 1);
    QCOMPARE(received.last().at(0).toString(), QStringLiteral("next"));
}

void TestLocalPeer::primaryDecidesOnceAndSendsNothing()
{
    const LocalPeer::Names names = namesOf(key);
    {
        LocalPeer peer(nullptr, key);
        QCOMPARE(peer.instanceKey(), key);
        QSignalSpy received(&peer, &LocalPeer::messageReceived);
        // Asked twice because the first answer must hold: a second call must neither give up the
        // lock nor find this peer's own lock in its way.
        QVERIFY(!peer.isClient());
        QVERIFY(!peer.isClient());
        // A primary has nobody to forward to, so this returns false. The short wait below would
        // let a message sent to itself show up.
        QVERIFY(!peer.forwardMessage(QStringLiteral("activate"), 1000));
        QTest::qWait(100);
        QVERIFY(received.isEmpty());

        // The socket is for this user alone.
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(names.serverPath).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // 077 masks the rights of the group and of others: 0700 leaves 0, while 0755 would leave
        // 055.
        QCOMPARE(info.st_mode & 077, mode_t(0));

        // The lock must still be held after the refused forward, which a separate process confirms
        // by coming out as secondary.
        GuardHelperProcess second({ QStringLiteral("core"), key, QStringLiteral("x") });
        QCOMPARE(second.nextLine(), QStringLiteral("secondary"));
    }
    // The lock file outlives the peer, and does not make the next one secondary.
    QVERIFY(QFile::exists(names.lockFilePath));
    LocalPeer peer(nullptr, key);
    QVERIFY(!peer.isClient());
    QCOMPARE(warnings, QStringList());
}

void TestLocalPeer::serverGoesBeforeTheLock()
{
    // A server closed after the lock is gone would remove the socket of a
    // new primary that started listening meanwhile.
    const QString lockFilePath = namesOf(key).lockFilePath;
    // Held by a plain pointer because the moment of deletion is what this test examines.
    auto *peer = new LocalPeer(nullptr, key);
    QVERIFY(!peer->isClient());
    QLocalServer *server = peer->findChild<QLocalServer *>();
    QVERIFY(server && server->isListening());
    bool lockHeld = false;
    // Runs in the middle of the peer's destruction, as its server goes. The probe opens the lock
    // file anew and tries for the lock without waiting; being refused proves that the peer still
    // holds it. This relies on the lock also shutting out a second opening within the same
    // process.
    connect(server, &QObject::destroyed, this, [&] {
        LocalPeerPrivate::LockedFile probe(lockFilePath);
        lockHeld = probe.open(QIODevice::ReadWrite)
            && !probe.lock(LocalPeerPrivate::LockedFile::ExclusiveLock, false);
    });
    delete peer;
    QVERIFY(lockHeld);
    QCOMPARE(warnings, QStringList());
}

void TestLocalPeer::killedPrimaryIsReplaced()
{
    const QString socketPath = namesOf(key).serverPath;
    GuardHelperProcess first({ QStringLiteral("core"), key, QString() });
    QCOMPARE(first.nextLine(), QStringLiteral("primary ") + key);
    // A hard kill gives the process no chance to clean up. The lock goes with the process, but the
    // socket file stays, as checked next.
    first.killHard();
    QVERIFY(QFileInfo::exists(socketPath));

    LocalPeer peer(nullptr, key);
    QSignalSpy received(&peer, &LocalPeer::messageReceived);
    // The new primary has to listen at a path where the dead one's socket still lies. The empty
    // warnings show that it could, and the message sent below shows that it is reachable.
    QVERIFY(!peer.isClient());
    QCOMPARE(warnings, QStringList());
    GuardHelperProcess second({ QStringLiteral("core"), key, QStringLiteral("after the kill") });
    QCOMPARE(second.nextLine(), QStringLiteral("secondary"));
    QCOMPARE(second.nextLine(), QStringLiteral("sent 1"));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("after the kill"));
}

void TestLocalPeer::secondaryWhosePrimaryEndsBecomesPrimary()
{
    GuardHelperProcess first({ QStringLiteral("core"), key, QString() });
    QCOMPARE(first.nextLine(), QStringLiteral("primary ") + key);
    LocalPeer peer(nullptr, key);
    QSignalSpy received(&peer, &LocalPeer::messageReceived);
    // Unlike the primary's answer, this one is not final: each call may try for the lock again.
    // While the first process lives, the answer stays the same.
    QVERIFY(peer.isClient());
    QVERIFY(peer.isClient());
    first.killHard();

    // The lock holder is dead and nothing listens, so the message is not delivered. Forwarding
    // reports this instead of taking over; the next isClient() gets the lock and makes this peer
    // primary.
    QVERIFY(!peer.forwardMessage(QStringLiteral("lost"), 1000));
    QVERIFY(!peer.isClient());
    GuardHelperProcess second({ QStringLiteral("core"), key, QStringLiteral("found") });
    QCOMPARE(second.nextLine(), QStringLiteral("secondary"));
    QCOMPARE(second.nextLine(), QStringLiteral("sent 1"));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("found"));
}

void TestLocalPeer::launchThatCannotGuardSaysWhy_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("temporary");
    QTest::addColumn<Plant::Kind>("plant");
    QTest::addColumn<QString>("faulty");
    // The %1 in the expected text is replaced by the full faulty path at run time, as the scratch
    // folder is not known yet.
    QTest::addColumn<QString>("cause");

    // Paths are in the scratch folder unless absolute: "run" a private
    // folder, "foreign" one of another account, "link" a link to "run"; no
    // runtime folder means that XDG_RUNTIME_DIR is not set. The plant stands
    // at the faulty path; "lock" is the lock file in the runtime folder.
    const QString own = QStringLiteral("tmp/") + ownFolderName();
    const QString lock = QStringLiteral("lock");
    const QString folderText
        = QStringLiteral("Le dossier « %1 », qui lui sert à ne s'ouvrir qu'une fois, ");
    const QString lockText
        = QStringLiteral("Le fichier de verrou « %1 », qui lui sert à ne s'ouvrir qu'une fois, ");
    // Not even root may create a folder in /proc.
    QTest::newRow("no runtime folder, unwritable temporary folder")
        << QString() << "/proc" << Plant::Nothing << QStringLiteral("/proc/") + ownFolderName()
        << folderText + "ne peut être ni créé ni ouvert (";
    QTest::newRow("no runtime folder, missing temporary folder")
        << QString() << "missing" << Plant::Nothing << QStringLiteral("missing/") + ownFolderName()
        << folderText + "ne peut être ni créé ni ouvert (le dossier qui le contient n'existe pas).";
    // Qt refuses a runtime folder of another account, we refuse a link.
    QTest::newRow("runtime folder of another account, own folder open to others")
        << "foreign"
        << "tmp" << Plant::FolderOpenToOthers << own
        << folderText + "est ouvert à d'autres comptes.";
    QTest::newRow("runtime folder is a link, own folder is a file")
        << "link"
        << "tmp" << Plant::File << own << folderText + "n'est pas un dossier.";
    QTest::newRow("own folder of another account")
        << QString() << "tmp" << Plant::ForeignFolder << own
        << folderText + "appartient à un autre compte.";
    QTest::newRow("own folder is a link to a private folder")
        << QString() << "tmp" << Plant::LinkToFolder << own
        << folderText + "est un lien symbolique.";
    QTest::newRow("lock file is a link to nothing")
        << "run"
        << "tmp" << Plant::LinkToNothing << lock << lockText + "est un lien symbolique.";
    QTest::newRow("lock file is a link to a file")
        << "run"
        << "tmp" << Plant::LinkToFile << lock << lockText + "est un lien symbolique.";
    QTest::newRow("lock file is a folder")
        << "run"
        << "tmp" << Plant::Folder << lock << lockText + "n'est pas un fichier ordinaire.";
    QTest::newRow("lock file is a pipe")
        << "run"
        << "tmp" << Plant::Pipe << lock << lockText + "n'est pas un fichier ordinaire.";
    QTest::newRow("lock file of another account")
        << "run"
        << "tmp" << Plant::ForeignFile << lock << lockText + "appartient à un autre compte.";
}

void TestLocalPeer::launchThatCannotGuardSaysWhy()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(Plant::Kind, plant);
    QFETCH(QString, faulty);
    QFETCH(QString, cause);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // Relative names land in the scratch folder and absolute ones stay: "tmp" is moved, "/proc" is
    // not.
    auto at = [&](const QString &path) {
        return QDir::isAbsolutePath(path) ? path : scratch.filePath(path);
    };
    // "foreign" gets another owner only in the row that uses it. Elsewhere it is an ordinary
    // folder, so those rows do not need root on its account.
    const Plant::Kind runtimeKind
        = runtime == QLatin1String("foreign") ? Plant::ForeignFolder : Plant::Folder;
    if (!Plant::possible(plant) || !Plant::possible(runtimeKind))
        QSKIP("Only root may give a file to another account");
    QVERIFY(Plant::at(Plant::Folder, at(QStringLiteral("tmp"))));
    QVERIFY(Plant::at(Plant::Folder, at(QStringLiteral("run"))));
    QVERIFY(Plant::at(runtimeKind, at(QStringLiteral("foreign"))));
    // The link's target is relative and so resolves beside the link, to the "run" folder in the
    // scratch folder.
    QCOMPARE(::symlink("run", QFile::encodeName(at(QStringLiteral("link"))).constData()), 0);
    // Qt's own fallback for a missing or refused runtime folder, refused too.
    QVERIFY(Plant::at(Plant::File,
        at(QStringLiteral("tmp/runtime-")
            + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name))));

    // The lock file's name depends on the key and the session, so it is derived just as the
    // launched process will derive it, with "run" as its folder.
    const QString path = faulty == QLatin1String("lock") ? LocalPeer::deriveNames(key, QString(),
                             Session::resolveIdFunction(), at(QStringLiteral("run")))
                                                               .lockFilePath
                                                         : at(faulty);
    const QString target = scratch.filePath(QStringLiteral("target"));
    QVERIFY(Plant::at(plant, path, target));
    struct stat before;
    // This call only tells whether the target exists. The next one overwrites "before", which must
    // end up describing the planted path for the comparisons at the end; swapping the two would
    // compare the wrong file.
    const bool targetExisted = ::lstat(QFile::encodeName(target).constData(), &before) == 0;
    const bool plantExisted = ::lstat(QFile::encodeName(path).constData(), &before) == 0;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed rather than set to an empty value, because these rows are about the variable not
    // being set.
    if (runtime.isEmpty())
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), at(runtime));
    environment.insert(QStringLiteral("TMPDIR"), at(temporary));
    // The launch is a process of its own, so it starts with the changed folders while this process
    // keeps its environment.
    GuardHelperProcess launch(
        { QStringLiteral("core"), key, QStringLiteral("activate") }, environment);
    const QString line = launch.nextLine();
    QVERIFY2(
        line.startsWith(QStringLiteral("cannot guard Le widget Orlimo ne peut pas démarrer. ")),
        qPrintable(line));
    QVERIFY2(line.contains(cause.arg(path)), qPrintable(line));
    // waitForFinished() returns false for a process that has already ended, hence the look at its
    // state first.
    QVERIFY(launch.state() == QProcess::NotRunning || launch.waitForFinished(10000));
    QCOMPARE(launch.exitCode(), 1);

    // What was planted is as it was; a link's target is neither made nor
    // written.
    struct stat after;
    // lstat() does not follow links, so a planted link is examined itself and a target that was
    // missing must still be missing.
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &after) == 0, targetExisted);
    if (targetExisted) {
        QFile content(target);
        // A target that can be read must still hold "kept". One that cannot be opened as a file,
        // such as a folder, is passed over.
        QVERIFY(!content.open(QIODevice::ReadOnly) || content.readAll() == "kept");
    }
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after) == 0, plantExisted);
    if (plantExisted) {
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        // The same inode number shows that the entry was not removed and made again with the same
        // mode and owner.
        QCOMPARE(after.st_ino, before.st_ino);
    }
}

void TestLocalPeer::lockFileThatCannotBeOpenedMakesASecondary()
{
    const QString lockPath = namesOf(key).lockFilePath;
    // Puts a folder where the lock file belongs, so opening it for writing fails for any user,
    // root included.
    QVERIFY(QDir().mkpath(lockPath));
    LocalPeer peer(nullptr, key);
    QVERIFY(peer.guardFailure().isFailure());
    QCOMPARE(peer.guardFailure().path(), lockPath);
    // Without the lock the peer must not act as primary, so it counts as secondary. Its forward
    // then fails, since nobody listens.
    QVERIFY(peer.isClient());
    QVERIFY(!peer.forwardMessage(QStringLiteral("activate"), 1000));
    QVERIFY(!warnings.isEmpty());
    // The number of warnings is left open, because each attempt to take the lock may add one; all
    // must carry this text.
    for (const QString &warning : qAsConst(warnings))
        QCOMPARE(warning, QStringLiteral("LockedFile::lock(): file is not opened"));
}

void TestLocalPeer::primaryThatCannotListenStaysPrimary()
{
    // The lock file fits in this folder, a socket address does not.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // A Unix socket address holds about a hundred bytes, 108 on Linux, so this folder name of 120
    // alone is too long. File names may have 255 bytes, so the lock file still works.
    const QString deep = scratch.filePath(QString(120, QLatin1Char('d')));
    QVERIFY(QDir().mkpath(deep));
    // mkpath() follows the umask and may leave the folder open to others, which would make it
    // unfit as a private folder.
    QCOMPARE(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), deep);

    GuardHelperProcess first({ QStringLiteral("core"), key, QString() }, environment);
    QCOMPARE(first.nextLine(), QStringLiteral("primary ") + key);
    GuardHelperProcess second({ QStringLiteral("core"), key, QStringLiteral("lost") }, environment);
    QCOMPARE(second.nextLine(), QStringLiteral("secondary"));
    // The second launch finds the lock taken and steps back, but has no socket to reach: its
    // message is reported as not sent.
    QCOMPARE(second.nextLine(), QStringLiteral("sent 0"));
    // Still primary: a third launch finds the lock taken.
    GuardHelperProcess third({ QStringLiteral("core"), key, QStringLiteral("lost") }, environment);
    QCOMPARE(third.nextLine(), QStringLiteral("secondary"));
    // Read after the later launches, while the first process still runs. Its error output must
    // name the failed listen, since nothing else tells why messages are lost.
    const QString errors = first.errors();
    QVERIFY2(
        errors.contains(QLatin1String("SingleCoreApplication: listen on local socket failed, ")),
        qPrintable(errors));
}

// No window is opened here, so a core application is enough; it still provides the event loop that
// the peers' signals need.
QTEST_GUILESS_MAIN(TestLocalPeer)
#include "tst_localpeer.moc"
