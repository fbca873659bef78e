/*
 * Runs the real widget service against local servers and checks what it uploads, where it sends it
 * and how it copes with bad answers. Each test points the deployment file at a host, then
 * constructs a StatsService, whose constructor already makes one post; the address and the trusted
 * certificate therefore have to be in place first. The posted bytes come back either from an
 * in-process TlsServer or, for misbehaving answers, from an AnswerServer child process, and
 * parseForm() turns them into comparable fields. Between tests, init() empties the store and
 * cleanup() restores the TLS defaults, because both are shared by the whole process.
 */
#include "service/deploymentvalues.h"
#include "service/widgetservice.h"
#include "servicestore.h"
#include "tlsserver.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRect>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWindow>
#include <QtTest>

#include <ctime>

namespace {

// Serves twice: as the path of the posted URL and as the value of the form's "action" field, so
// both change together.
const QByteArray trackingPath = QByteArrayLiteral("/api/dravikorlimo/tracking/");

// The order counts as well as the names: it is compared with namesOf(), so a field that is moved,
// missing, repeated or added fails the tests.
const QList<QByteArray> formNames = {
    "action",
    "Uuid",
    "OSType",
    "OSVersion",
    "LaunchCounter",
    "ShowListViewCounter",
    "ShowContactViewCounter",
    "ShowMainViewCounter",
    "DontAskBeforeQuit",
    "PrinterCounter",
    "PatientsCounter",
    "PatientsWaitingCounter",
    "OSVersionReadable",
};

// The headers Qt's network stack adds by itself to every request.
const QList<QByteArray> qtOwnHeaders
    = { "Host", "Connection", "Accept-Encoding", "Accept-Language", "User-Agent" };

// The real service; the test only looks into its store and network manager,
// and may shorten the time the server has to answer the posts made after
// construction.
class StatsService : public WidgetService {
public:
    // In milliseconds; zero or less keeps the service's own value. It can only be set once the
    // object exists, so the post made by the constructor is not affected by it.
    int timeout = 0;

    using WidgetService::mainRoot;
    using WidgetService::networkManager;
    using WidgetService::settings;
    using WidgetService::statisticsBody;

    // QNetworkAccessManager parents its replies to itself, so the direct children are the replies
    // not yet deleted, in order of creation. That is why last() gives the newest post, and why a
    // size of 0 means that every reply has been cleaned up.
    QList<QNetworkReply *> replies() const
    {
        return networkManager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
    }

protected:
    // While the base constructor runs, a virtual call still reaches the base version; this
    // override takes part from the first post after construction.
    int statisticsTimeout() const override
    {
        return timeout > 0 ? timeout : WidgetService::statisticsTimeout();
    }
};

// How a reply ended, taken when it finished: it is gone soon after.
struct Outcome {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    // Milliseconds from the call of watch() to the end of the reply; stays -1 as long as the reply
    // has not finished.
    qint64 lasted = -1;
};

// Has to be called before the event loop runs again, or the finished signal may already have gone
// by. The shared pointer lets the result outlive the reply, and the connection disappears with the
// reply, so the raw pointer in the lambda is used only while the reply emits.
QSharedPointer<Outcome> watch(QNetworkReply *reply)
{
    auto outcome = QSharedPointer<Outcome>::create();
    QElapsedTimer clock;
    clock.start();
    // The clock is captured as a copy that is already started, so elapsed() in the lambda counts
    // from the moment watch() was called.
    QObject::connect(reply, &QNetworkReply::finished, [outcome, reply, clock] {
        outcome->finished = true;
        outcome->error = reply->error();
        outcome->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome->lasted = clock.elapsed();
    });
    return outcome;
}

// The process's resident memory, in KiB.
qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the whole content is read at once and then
    // split, without relying on size().
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:    51200 kB" loses its six-character label, is trimmed to "51200
        // kB" and yields 51200. On a system without this file the result is -1, which
        // endlessAnswerIsNotKept() rejects before it measures anything.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Copies the values out, so that a later snapshot of the same store can be compared with this one
// for added, removed and changed keys alike.
QVariantMap snapshot(QSettings &settings)
{
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

using Form = QList<QPair<QByteArray, QByteArray>>;

// Splits a multipart body with the boundary "margin" into its named values;
// false when the body is not laid out as one part per field between
// delimiter lines, without preamble or epilogue.
bool parseForm(const QByteArray &body, Form *form)
{
    // The line break before a delimiter belongs to the delimiter and not to the value in front of
    // it. That is why separator and closing start with one, while opening, at the very start of
    // the body, does not.
    const QByteArray opening = "--margin\r\n";
    const QByteArray closing = "\r\n--margin--\r\n";
    const QByteArray separator = "\r\n--margin\r\n";
    const QByteArray disposition = "Content-Disposition: form-data; name=\"";
    if (!body.startsWith(opening) || !body.endsWith(closing))
        return false;
    // With both ends cut off, the last part ends where inner ends, just as the others end at a
    // separator.
    const QByteArray inner
        = body.mid(opening.size(), body.size() - opening.size() - closing.size());
    int from = 0;
    // After the last part, from is inner.size() plus the separator's length, which ends the loop.
    // If inner ends with a separator, from equals inner.size(), the loop runs once more on an
    // empty part and the body is rejected.
    while (from <= inner.size()) {
        int to = inner.indexOf(separator, from);
        if (to < 0)
            to = inner.size();
        const QByteArray part = inner.mid(from, to - from);
        if (!part.startsWith(disposition))
            return false;
        // The name ends at its closing quote followed at once by an empty line, so a part with a
        // further header or a parameter after the name is rejected.
        const int nameEnd = part.indexOf("\"\r\n\r\n", disposition.size());
        if (nameEnd < 0)
            return false;
        // The 5 skips the quote and two line breaks: in name="OSType" followed by an empty line
        // and Windows, the value starts right at the W. Parts read before a failure stay in the
        // form, so its content counts only when the result is true.
        form->append(
            { part.mid(disposition.size(), nameEnd - disposition.size()), part.mid(nameEnd + 5) });
        from = to + separator.size();
    }
    return true;
}

QList<QByteArray> namesOf(const Form &form)
{
    QList<QByteArray> names;
    for (const auto &field : form)
        names << field.first;
    return names;
}

// Gives the first field of that name. The marker for a missing field differs from an empty value,
// since a key without a stored value is still sent, with nothing in it.
QByteArray valueOf(const Form &form, const QByteArray &name)
{
    for (const auto &field : form) {
        if (field.first == name)
            return field.second;
    }
    return "<absent>";
}

struct Message {
    QtMsgType type;
    QString category;
    QString text;
};

// A Qt message handler is a plain function and can carry no state, so the messages and the handler
// to restore live at namespace level. This allows one MessageCapture at a time: a nested one would
// overwrite previousHandler and clear the list.
QList<Message> capturedMessages;
QtMessageHandler previousHandler = nullptr;

// The message is stored and not passed on, so nothing logged during a capture reaches the test
// output.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    capturedMessages.append({ type, QString::fromLatin1(context.category), text });
}

// Captures from construction to the end of the scope. A QCOMPARE that fails returns from the test
// function, and the destructor still puts the earlier handler back.
struct MessageCapture {
    MessageCapture()
    {
        capturedMessages.clear();
        previousHandler = qInstallMessageHandler(captureMessage);
    }
    ~MessageCapture() { qInstallMessageHandler(previousHandler); }
};

// The TlsServer of answerserver.cpp, in a process of its own.
class AnswerServer {
public:
    // Waiting after the kill lets the child end before the QProcess member is destroyed; QProcess
    // complains when it is destroyed while still running.
    ~AnswerServer()
    {
        process.kill();
        process.waitForFinished();
    }

    // False when it did not come to listen.
    bool start(const QString &certificate, const QString &key, const QString &answer)
    {
        process.start(QStringLiteral(ANSWERSERVER_PATH), { certificate, key, answer });
        QElapsedTimer clock;
        clock.start();
        // The child chooses its port and prints it, so the loop reads until a port is known, the
        // child has ended or 20 seconds have passed. The short waits of 100 ms let a child that
        // fails at once be noticed early.
        while (port == 0 && process.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
            process.waitForReadyRead(100);
            poll();
        }
        return port != 0;
    }

    quint16 serverPort() const { return port; }
    // Takes in the lines that have arrived before answering. The output of the child comes in
    // through the event loop, so callers repeat this call in a QTRY macro until the expected
    // number is there.
    const QList<Received> &requests()
    {
        poll();
        return received;
    }
    int disconnections()
    {
        poll();
        return closed;
    }

private:
    void poll()
    {
        // The child reports one event per line: "port 40123", "closed", or "request " and the
        // request in Base64, which keeps its own line breaks out of the way. canReadLine() leaves
        // a half-received line in the buffer for the next poll; lines of another form are skipped.
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            Received request;
            if (line.startsWith("port "))
                port = quint16(line.mid(5).toUInt());
            else if (line == "closed")
                ++closed;
            else if (line.startsWith("request ")
                && takeRequest(QByteArray::fromBase64(line.mid(8)), &request))
                received.append(request);
        }
    }

    QProcess process;
    quint16 port = 0;
    QList<Received> received;
    int closed = 0;
};

// Writes the deployment file anew and names it in the environment. It also works on a running
// service: slowAnswerIsGivenUp() changes the host between two posts of the same object. A QVERIFY
// that fails in here marks the test as failed but returns only from this helper, so the caller
// goes on.
void pointStatisticsAt(const QString &host)
{
    const QString path = QDir::temp().filePath(QStringLiteral("deployment.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nStatisticsHost=" + host.toUtf8() + "\n");
    // Closing flushes the text to disk, so a reader that opens the path afterwards finds the
    // complete line.
    file.close();
    qputenv("ORLIMO_DEPLOYMENT_FILE", QFile::encodeName(path));
}

quint16 closedPort()
{
    // The system picks a free port for the probe, and closing it leaves a port where connections
    // are refused at once. failingPostChangesNothing() counts on exactly that refusal.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// The usage counters that go to the statistics server: the form, the
// request, a real post over TLS, and what never leaves the computer.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bodyOfAKnownStore();
    void valueRules_data();
    void valueRules();
    void requestHeadersAndTrace();
    void hostValueKeepsThePostOnHttps_data();
    void hostValueKeepsThePostOnHttps();
    void realServiceSendsAtConstruction();
    void patientDataNeverLeaves();
    void failingPostChangesNothing();
    void untrustedServerReceivesNothing();
    void endlessAnswerIsNotKept_data();
    void endlessAnswerIsNotKept();
    void slowAnswerIsGivenUp_data();
    void slowAnswerIsGivenUp();

private:
    void trustTestCertificate();
    // The default TLS configuration before any test changed it. It is process-wide, so without
    // restoring it the test certificate would still be trusted in
    // untrustedServerReceivesNothing().
    QSslConfiguration originalDefault;
    // Keeps the PEM files for the whole run, as AnswerServer is given their paths and not the
    // loaded objects.
    QTemporaryDir certificates;
    QSslCertificate certificate;
    QSslKey key;
};

void TestStatistics::initTestCase()
{
    // The register's waiting test runs on the UTC date; keep local and UTC
    // days the same so a fresh patient is waiting.
    qputenv("TZ", "UTC");
    // Makes the C library take up the TZ value that was just set.
    tzset();

    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY(certificates.isValid());
    QProcess openssl;
    openssl.setWorkingDirectory(certificates.path());
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
            QStringLiteral("key.pem"), QStringLiteral("-out"), QStringLiteral("cert.pem"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=IP:127.0.0.1") });
    QVERIFY(openssl.waitForFinished(60000));
    QVERIFY2(openssl.exitCode() == 0, openssl.readAllStandardError().constData());

    QFile certFile(certificates.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(certificates.filePath(QStringLiteral("key.pem")));
    QVERIFY(certFile.open(QIODevice::ReadOnly));
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    certificate = QSslCertificate(&certFile, QSsl::Pem);
    key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    QVERIFY(!certificate.isNull());
    QVERIFY(!key.isNull());

    originalDefault = QSslConfiguration::defaultConfiguration();
}

void TestStatistics::init()
{
    // Every test starts as a first launch, which is what makes LaunchCounter "1" in
    // realServiceSendsAtConstruction().
    serviceStore().clear();
    // Unless a test says otherwise, posts go to a local port where nothing
    // listens, never to the outside world.
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
}

void TestStatistics::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(originalDefault);
}

// Adds to the current default and does not replace it. Call it before the post is made: a request
// takes the default configuration as it is at that time.
void TestStatistics::trustTestCertificate()
{
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

void TestStatistics::bodyOfAKnownStore()
{
    StatsService service;
    // The constructor has already written values of its own; they are removed so that the body
    // depends on the known ones alone.
    service.settings->clear();
    const QVariantMap known = {
        { "Uuid", QVariant(QUuid(QStringLiteral("{0f8e3c2a-5b71-4d9e-a6c4-1e2f3a4b5c6d}"))) },
        { "OSType", "Windows" },
        { "OSVersion", 144 },
        { "OSVersionReadable", "7, Server 2008 R2 (6.1)" },
        { "LaunchCounter", 12 },
        { "ShowListViewCounter", 3 },
        { "ShowContactViewCounter", 1 },
        { "DontAskBeforeQuit", true },
        { "PrinterCounter", 2 },
        { "PatientsCounter", 40 },
        { "PatientsWaitingCounter", 7 },
    };
    // The map hands out its keys in alphabetical order, so the order of the expected body has to
    // come from the service and not from the order of writing. ShowMainViewCounter is left out of
    // the map on purpose for the body below: its part is present with an empty value.
    for (auto it = known.begin(); it != known.end(); ++it)
        service.settings->setValue(it.key(), it.value());

    const QByteArray expected
        = "--margin\r\n"
          "Content-Disposition: form-data; name=\"action\"\r\n"
          "\r\n"
          "/api/dravikorlimo/tracking/\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"Uuid\"\r\n"
          "\r\n"
          "{0f8e3c2a-5b71-4d9e-a6c4-1e2f3a4b5c6d}\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"OSType\"\r\n"
          "\r\n"
          "Windows\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"OSVersion\"\r\n"
          "\r\n"
          "144\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"LaunchCounter\"\r\n"
          "\r\n"
          "12\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"ShowListViewCounter\"\r\n"
          "\r\n"
          "3\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"ShowContactViewCounter\"\r\n"
          "\r\n"
          "1\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"ShowMainViewCounter\"\r\n"
          "\r\n"
          "\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"DontAskBeforeQuit\"\r\n"
          "\r\n"
          "1\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"PrinterCounter\"\r\n"
          "\r\n"
          "2\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"PatientsCounter\"\r\n"
          "\r\n"
          "40\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"PatientsWaitingCounter\"\r\n"
          "\r\n"
          "7\r\n"
          "--margin\r\n"
          "Content-Disposition: form-data; name=\"OSVersionReadable\"\r\n"
          "\r\n"
          "7, Server 2008 R2 (6.1)\r\n"
          "--margin--\r\n";
    QCOMPARE(service.statisticsBody(), expected);

    // Read afresh at every upload: a later change goes out next time.
    service.settings->setValue(QStringLiteral("PrinterCounter"), 3);
    Form form;
    QVERIFY(parseForm(service.statisticsBody(), &form));
    QCOMPARE(valueOf(form, "PrinterCounter"), QByteArray("3"));
}

void TestStatistics::valueRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("sent");

    // Created once per run of this function, so the stored identifier and the expected text come
    // from the same value; the text keeps its braces.
    const QUuid uuid = QUuid::createUuid();
    // An invalid QVariant makes valueRules() store nothing, so the key is really absent and not
    // merely empty.
    QTest::newRow("missing key") << "DontAskBeforeQuit" << QVariant() << QByteArray();
    QTest::newRow("true") << "DontAskBeforeQuit" << QVariant(true) << QByteArray("1");
    QTest::newRow("false") << "DontAskBeforeQuit" << QVariant(false) << QByteArray("0");
    // Only the exact lower-case words count as flags, whatever the key: "true" becomes "1" even
    // for a counter, while "True" and "true " go out unchanged.
    QTest::newRow("the text true") << "PatientsCounter" << QVariant("true") << QByteArray("1");
    QTest::newRow("the text false") << "OSType" << QVariant("false") << QByteArray("0");
    QTest::newRow("True is no flag") << "OSType" << QVariant("True") << QByteArray("True");
    QTest::newRow("true with a blank is no flag")
        << "OSType" << QVariant("true ") << QByteArray("true ");
    QTest::newRow("integer in decimal") << "OSVersion" << QVariant(144) << QByteArray("144");
    QTest::newRow("zero") << "PrinterCounter" << QVariant(0) << QByteArray("0");
    QTest::newRow("negative") << "LaunchCounter" << QVariant(-3) << QByteArray("-3");
    QTest::newRow("empty text") << "LaunchCounter" << QVariant("") << QByteArray();
    QTest::newRow("identifier") << "Uuid" << QVariant(uuid) << uuid.toString().toLatin1();
    QTest::newRow("identifier kept as text")
        << "Uuid" << QVariant("sibling-id") << QByteArray("sibling-id");
    QTest::newRow("accented text in UTF-8")
        << "OSVersionReadable" << QVariant(QStringLiteral("Système à jour"))
        << QByteArray("Syst\xc3\xa8me \xc3\xa0 jour");
    // A rectangle cannot be converted to text, so the field is sent empty, just like a missing
    // key.
    QTest::newRow("value without a text form")
        << "PatientsWaitingCounter" << QVariant(QRect(1, 2, 3, 4)) << QByteArray();
    QTest::newRow("written by nobody, still sent")
        << "ShowMainViewCounter" << QVariant(5) << QByteArray("5");
}

void TestStatistics::valueRules()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, sent);

    StatsService service;
    service.settings->clear();
    if (stored.isValid())
        service.settings->setValue(key, stored);

    Form form;
    QVERIFY(parseForm(service.statisticsBody(), &form));
    QCOMPARE(namesOf(form), formNames);
    QCOMPARE(valueOf(form, "action"), trackingPath);
    // The store holds at most the one key, so every field other than it and "action" has to be
    // empty. This catches a value that ends up under the wrong name.
    for (const auto &field : form) {
        if (field.first == key.toLatin1())
            QCOMPARE(field.second, sent);
        else if (field.first != "action")
            QCOMPARE(field.second, QByteArray());
    }
}

void TestStatistics::requestHeadersAndTrace()
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    pointStatisticsAt(host);
    StatsService service;
    service.settings->setValue(QStringLiteral("OSVersionReadable"), QStringLiteral("Système"));
    const QByteArray body = service.statisticsBody();

    // The event loop has not run since construction, so the constructor's reply is still among the
    // children. Counting from here singles out the reply of the explicit post.
    const int before = service.replies().size();
    {
        MessageCapture capture;
        service.sendDataToServer();
        QList<Message> traces;
        // Other messages may be logged during the post, so only debug messages with exactly the
        // text of the body are counted.
        for (const Message &message : capturedMessages) {
            if (message.type == QtDebugMsg && message.text == QString::fromUtf8(body))
                traces << message;
        }
        QCOMPARE(traces.size(), 1);
        QCOMPARE(traces.first().category, QStringLiteral("default"));
    }
    const QList<QNetworkReply *> replies = service.replies();
    QCOMPARE(replies.size(), before + 1);
    QNetworkReply *reply = replies.last();

    QCOMPARE(reply->operation(), QNetworkAccessManager::PostOperation);
    QCOMPARE(reply->url(), QUrl(QStringLiteral("https://") + host + trackingPath));
    const QNetworkRequest request = reply->request();
    // Compares the request as the service built it, before Qt adds the headers it sends by itself,
    // so the list must hold just these two, in this order.
    QCOMPARE(request.rawHeaderList(),
        QList<QByteArray>(
            { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("Content-Length") }));
    QCOMPARE(request.rawHeader("Content-Type"), QByteArray("multipart/form-data; boundary=margin"));
    QCOMPARE(request.rawHeader("Content-Length"), QByteArray::number(body.size()));
    // The length counts bytes: the store holds a character of two.
    QVERIFY(body.size() > QString::fromUtf8(body).size());
}

void TestStatistics::hostValueKeepsThePostOnHttps_data()
{
    // The value as the deployment file holds it, and as it reads back.
    QTest::addColumn<QByteArray>("iniValue");
    QTest::addColumn<QString>("host");

    QTest::newRow("a scheme of its own")
        << QByteArray("http://127.0.0.1:9") << QStringLiteral("http://127.0.0.1:9");
    // The file gets the escapes as typed characters inside quotes, and QSettings turns them into
    // real control characters on reading. The host column therefore holds a true line break.
    QTest::newRow("a line break and a header") << QByteArray("\"127.0.0.1:9\\r\\nX-Injected: 1\"")
                                               << QStringLiteral("127.0.0.1:9\r\nX-Injected: 1");
    QTest::newRow("a line feed and a header") << QByteArray("\"127.0.0.1:9\\nX-Injected: 1\"")
                                              << QStringLiteral("127.0.0.1:9\nX-Injected: 1");
}

// Whatever the deployment file holds, the post goes over TLS or nowhere, and
// with no header but the two of the form.
void TestStatistics::hostValueKeepsThePostOnHttps()
{
    QFETCH(QByteArray, iniValue);
    QFETCH(QString, host);
    const QString path = QDir::temp().filePath(QStringLiteral("deployment.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\nStatisticsHost=" + iniValue + "\n");
    }
    qputenv("ORLIMO_DEPLOYMENT_FILE", QFile::encodeName(path));
    // Makes sure that the awkward value really arrives unaltered; otherwise the checks below could
    // pass on a harmless host.
    QCOMPARE(DeploymentValues::value(QStringLiteral("StatisticsHost")), host);

    StatsService service;
    const int before = service.replies().size();
    service.sendDataToServer();
    const QList<QNetworkReply *> replies = service.replies();
    QCOMPARE(replies.size(), before + 1);
    const QNetworkReply *reply = replies.last();
    const QUrl url = reply->url();
    // Two outcomes are accepted: the host makes the URL unusable and it is empty, or it is still
    // an https address.
    QVERIFY2(url.isEmpty() || url.scheme() == QLatin1String("https"), qPrintable(url.toString()));
    QVERIFY(!url.host().contains(QLatin1Char('\n')));
    QVERIFY(!url.host().contains(QLatin1Char('\r')));
    QCOMPARE(reply->request().rawHeaderList(),
        QList<QByteArray>(
            { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("Content-Length") }));
}

void TestStatistics::realServiceSendsAtConstruction()
{
    TlsServer server(certificate, key);
    // The server has to listen first, because its port goes into the deployment file and the
    // constructor posts at once.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    trustTestCertificate();

    StatsService service;
    QCOMPARE(service.replies().size(), 1);
    // The pointer turns null when the reply is deleted, which lets the end of the test tell
    // "finished" from "gone".
    const QPointer<QNetworkReply> reply = service.replies().first();
    const QSharedPointer<Outcome> outcome = watch(reply);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 20000);
    const Received request = server.requests.first();

    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, trackingPath);
    QCOMPARE(request.version, QByteArray("HTTP/1.1"));
    QCOMPARE(
        request.header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(server.serverPort()));
    QCOMPARE(request.header("Content-Type"), QByteArray("multipart/form-data; boundary=margin"));
    QCOMPARE(request.header("Content-Length"), QByteArray::number(request.body.size()));
    const QList<QByteArray> names = request.headerNames();
    // Exactly one of each: a second Content-Type or Content-Length added by the network stack
    // would show up here.
    QCOMPARE(names.count("Content-Type"), 1);
    QCOMPARE(names.count("Content-Length"), 1);
    QVERIFY(names.indexOf("Content-Type") < names.indexOf("Content-Length"));
    for (const QByteArray &name : names) {
        QVERIFY2(name == "Content-Type" || name == "Content-Length" || qtOwnHeaders.contains(name),
            name.constData());
    }

    // A first start: only what construction wrote has a value.
    QSettings settings = serviceStore();
    Form form;
    QVERIFY(parseForm(request.body, &form));
    QCOMPARE(namesOf(form), formNames);
    const Form expected = {
        { "action", trackingPath },
        { "Uuid", settings.value("Uuid").toString().toUtf8() },
        { "OSType", "Windows" },
        { "OSVersion", settings.value("OSVersion").toString().toUtf8() },
        { "LaunchCounter", "1" },
        { "ShowListViewCounter", "" },
        { "ShowContactViewCounter", "" },
        { "ShowMainViewCounter", "" },
        { "DontAskBeforeQuit", "" },
        { "PrinterCounter", "" },
        { "PatientsCounter", "" },
        { "PatientsWaitingCounter", "" },
        { "OSVersionReadable", settings.value("OSVersionReadable").toString().toUtf8() },
    };
    QCOMPARE(form, expected);
    QVERIFY(!QUuid(valueOf(form, "Uuid")).isNull());
    QVERIFY(!valueOf(form, "OSVersion").isEmpty());
    QVERIFY(!valueOf(form, "OSVersionReadable").isEmpty());
    // Nothing has changed the store since construction, so a body built now must equal the one
    // received.
    QCOMPARE(request.body, service.statisticsBody());

    // Nobody uses the answer; the reply goes once it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(outcome->finished, 20000);
    QCOMPARE(outcome->error, QNetworkReply::NoError);
    QCOMPARE(outcome->status, 200);
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 20000);
    QCOMPARE(service.replies().size(), 0);
    QCOMPARE(server.requests.size(), 1);
}

void TestStatistics::patientDataNeverLeaves()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.2\n"
                      "import QtQuick.LocalStorage 2.0\n"
                      "import \"qrc:///js/Bdd.js\" as Bdd\n"
                      "QtObject {\n"
                      "    property string insertedId: \"\"\n"
                      "    property int count: -1\n"
                      "    Component.onCompleted: {\n"
                      "        Bdd.init()\n"
                      "        Bdd.insert({ name: \"Zoé Confidentiel\", phone: \"0699887766\",\n"
                      "                     genderMale: false, created: \"1987-06-05\",\n"
                      "                     test: 1, test_date: \"1987-06-06\" },\n"
                      "                   function (id) { insertedId = id })\n"
                      "        Bdd.getNumber(function (row) { count = row.count })\n"
                      "    }\n"
                      "}\n",
        QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("register.qml"))));
    // Component.onCompleted runs within create(), so the patient is stored and counted before the
    // next statement reads the properties.
    QScopedPointer<QObject> writer(component.create());
    QVERIFY2(writer, qPrintable(component.errorString()));
    QVERIFY(!writer->property("insertedId").toString().isEmpty());
    QCOMPARE(writer->property("count").toInt(), 1);

    TlsServer server(certificate, key);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    trustTestCertificate();

    StatsService service;
    // Waiting here fixes the order: the request at index 0 was made before the views counted the
    // register, the one at index 1 after it.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 20000);
    // Once the views have counted the register, the counts are all that goes.
    service.refreshViews();
    service.sendDataToServer();
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 20000);

    // The name is searched for whole, in part and percent-encoded, and the creation date in two
    // notations, so that a reformatted value is found too.
    const QList<QByteArray> secrets = {
        QStringLiteral("Zoé Confidentiel").toUtf8(),
        "Confidentiel",
        "Zo\xc3\xa9",
        "Zo%C3%A9",
        "0699887766",
        "1987-06-05",
        "05/06/1987",
        "1987-06-06",
    };
    for (const Received &request : qAsConst(server.requests)) {
        for (const QByteArray &secret : secrets)
            QVERIFY2(!request.raw.contains(secret), secret.constData());
    }

    Form before;
    Form after;
    QVERIFY(parseForm(server.requests.at(0).body, &before));
    QVERIFY(parseForm(server.requests.at(1).body, &after));
    QCOMPARE(namesOf(after), formNames);
    QCOMPARE(valueOf(after, "PatientsCounter"), QByteArray("1"));
    QCOMPARE(valueOf(after, "PatientsWaitingCounter"), QByteArray("1"));
    // Everything else is the same as before the register was counted.
    for (int i = 0; i < after.size(); ++i) {
        // Compares name and value by position, so this also shows that the first form has the same
        // fields in the same places.
        if (after.at(i).first != "PatientsCounter" && after.at(i).first != "PatientsWaitingCounter")
            QCOMPARE(after.at(i), before.at(i));
    }
}

void TestStatistics::failingPostChangesNothing()
{
    StatsService service;
    QSettings settings = serviceStore();
    // Taken after construction, which itself writes to the store; any later difference would come
    // from the failed post.
    const QVariantMap stored = snapshot(settings);
    const QByteArray body = service.statisticsBody();

    QCOMPARE(service.replies().size(), 1);
    const QPointer<QNetworkReply> reply = service.replies().first();
    const QSharedPointer<Outcome> outcome = watch(reply);
    QTRY_VERIFY_WITH_TIMEOUT(outcome->finished, 20000);
    QCOMPARE(outcome->error, QNetworkReply::ConnectionRefusedError);
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 20000);
    // Leaves time for a delayed reaction, such as a dialog opened from a timer, before the store
    // and the windows are inspected.
    QTest::qWait(200);

    QCOMPARE(snapshot(settings), stored);
    // A message box fails the test even when hidden; other widgets may exist as long as they are
    // not shown.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
        QVERIFY(!qobject_cast<QMessageBox *>(widget));
    }
    for (QWindow *window : QGuiApplication::topLevelWindows())
        QVERIFY2(!window->isVisible(), qPrintable(window->title()));

    // The next upload carries the same counters again.
    service.sendDataToServer();
    // The failed reply is already deleted, so the new one is the only child.
    QCOMPARE(service.replies().size(), 1);
    QCOMPARE(service.statisticsBody(), body);
}

void TestStatistics::untrustedServerReceivesNothing()
{
    TlsServer server(certificate, key);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));

    // trustTestCertificate() is not called here, so the self-signed certificate is unknown to the
    // client and the handshake has to fail.
    StatsService service;
    QCOMPARE(service.replies().size(), 1);
    const QSharedPointer<Outcome> outcome = watch(service.replies().first());
    QTRY_VERIFY_WITH_TIMEOUT(outcome->finished, 20000);
    QCOMPARE(outcome->error, QNetworkReply::SslHandshakeFailedError);
    // Shows that the client did reach the server; without it, an empty request list could also
    // mean that no connection was made.
    QVERIFY(server.connections >= 1);
    QVERIFY(server.requests.isEmpty());
}

void TestStatistics::endlessAnswerIsNotKept_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("until the server closes") << "until-closed";
    QTest::newRow("in chunks") << "chunked";
    QTest::newRow("announced as a terabyte") << "announced";
}

// A server that answers 200 and sends its body without end: the widget keeps
// none of it, stays responsive, and drops the reply well before the time-out.
void TestStatistics::endlessAnswerIsNotKept()
{
    QFETCH(QString, answer);
    AnswerServer server;
    QVERIFY(server.start(certificates.filePath(QStringLiteral("cert.pem")),
        certificates.filePath(QStringLiteral("key.pem")), answer));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    trustTestCertificate();

    StatsService service;
    const QByteArray sent = service.statisticsBody();
    QCOMPARE(service.replies().size(), 1);
    const QPointer<QNetworkReply> reply = service.replies().first();
    const QSharedPointer<Outcome> outcome = watch(reply);
    // The baseline is taken once the request has arrived, so the memory used to set up TLS and to
    // send the form is not counted as growth. The server runs in its own process, so what it
    // buffers does not count either.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);

    const qint64 before = residentKib();
    QVERIFY(before > 0);
    qint64 grown = 0;
    qint64 longestTurn = 0;
    QElapsedTimer window;
    window.start();
    QElapsedTimer turn;
    turn.start();
    // Unbounded, the answer takes hundreds of megabytes a second: there is no
    // need to wait out the window to know.
    while (window.elapsed() < 10000 && grown < 20 * 1024) {
        QTest::qWait(50);
        // Each turn should take about 50 ms. If handling incoming data blocked the event loop for
        // three seconds, this turn would measure about 3050. The maximum is kept, so a single long
        // stall is enough to be seen.
        longestTurn = qMax(longestTurn, turn.restart());
        grown = qMax(grown, residentKib() - before);
    }
    QVERIFY2(grown < 20 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    QVERIFY2(longestTurn < 5000,
        qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longestTurn)));

    // Cut short by its size, long before the minute is up.
    QVERIFY(outcome->finished);
    QCOMPARE(outcome->error, QNetworkReply::OperationCanceledError);
    QCOMPARE(outcome->status, 200);
    QVERIFY(reply.isNull());
    QCOMPARE(service.replies().size(), 0);
    // The connection itself must be closed too, as reported by the server, and not just the reply
    // object dropped.
    QTRY_COMPARE_WITH_TIMEOUT(server.disconnections(), 1, 20000);

    // The post is the one it always was, sent once.
    QCOMPARE(server.requests().size(), 1);
    const Received request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, trackingPath);
    QCOMPARE(request.header("Content-Type"), QByteArray("multipart/form-data; boundary=margin"));
    QCOMPARE(request.header("Content-Length"), QByteArray::number(request.body.size()));
    QCOMPARE(request.body, sent);
}

void TestStatistics::slowAnswerIsGivenUp_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("a byte at a time") << "drip";
    QTest::newRow("headers, then nothing") << "headers-only";
    QTest::newRow("not a byte") << "silent";
}

// A server that takes its time never holds the connection past the time-out.
void TestStatistics::slowAnswerIsGivenUp()
{
    QFETCH(QString, answer);
    AnswerServer server;
    QVERIFY(server.start(certificates.filePath(QStringLiteral("cert.pem")),
        certificates.filePath(QStringLiteral("key.pem")), answer));
    trustTestCertificate();

    // The post of the construction goes where nothing listens; the daily one
    // meets the slow server.
    StatsService service;
    // Shortens the wait to two seconds for the post below.
    service.timeout = 2000;
    // Once the constructor's reply is gone, the next one is alone, and first() below cannot pick
    // the wrong reply.
    QTRY_COMPARE_WITH_TIMEOUT(service.replies().size(), 0, 20000);
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    const QByteArray sent = service.statisticsBody();
    service.sendDataToServer();
    QCOMPARE(service.replies().size(), 1);
    const QPointer<QNetworkReply> reply = service.replies().first();
    const QSharedPointer<Outcome> outcome = watch(reply);

    QTRY_VERIFY_WITH_TIMEOUT(outcome->finished, 30000);
    QCOMPARE(outcome->error, QNetworkReply::OperationCanceledError);
    // Not before the time-out either.
    QVERIFY2(outcome->lasted >= 1900, qPrintable(QString::number(outcome->lasted)));
    QTRY_VERIFY_WITH_TIMEOUT(reply.isNull(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(server.disconnections(), 1, 20000);
    // Giving up must not lead to a second attempt: one request has arrived, with the whole form,
    // even from the server that never answers.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().body, sent);
}

// With the widgets module this creates a QApplication, which the check on top-level widgets needs.
// The moc output is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
