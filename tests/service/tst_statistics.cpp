#include "service/deploymentvalues.h"
#include "service/widgetservice.h"
#include "servicestore.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
#include <QUuid>
#include <QWindow>
#include <QtTest>

#include <ctime>

namespace {

const QByteArray trackingPath = QByteArrayLiteral("/api/dravikorlimo/tracking/");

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

// The real service; the test only looks into its store and network manager.
class StatsService : public WidgetService {
public:
    using WidgetService::mainRoot;
    using WidgetService::networkManager;
    using WidgetService::settings;
    using WidgetService::statisticsBody;

    QList<QNetworkReply *> replies() const
    {
        return networkManager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
    }
};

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
    const QByteArray opening = "--margin\r\n";
    const QByteArray closing = "\r\n--margin--\r\n";
    const QByteArray separator = "\r\n--margin\r\n";
    const QByteArray disposition = "Content-Disposition: form-data; name=\"";
    if (!body.startsWith(opening) || !body.endsWith(closing))
        return false;
    const QByteArray inner
        = body.mid(opening.size(), body.size() - opening.size() - closing.size());
    int from = 0;
    while (from <= inner.size()) {
        int to = inner.indexOf(separator, from);
        if (to < 0)
            to = inner.size();
        const QByteArray part = inner.mid(from, to - from);
        if (!part.startsWith(disposition))
            return false;
        const int nameEnd = part.indexOf("\"\r\n\r\n", disposition.size());
        if (nameEnd < 0)
            return false;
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

QList<Message> capturedMessages;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    capturedMessages.append({ type, QString::fromLatin1(context.category), text });
}

struct MessageCapture {
    MessageCapture()
    {
        capturedMessages.clear();
        previousHandler = qInstallMessageHandler(captureMessage);
    }
    ~MessageCapture() { qInstallMessageHandler(previousHandler); }
};

// One HTTP request as it arrived on the wire.
struct Received {
    QByteArray raw;
    QByteArray method;
    QByteArray path;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> names;
        for (const auto &header : headers)
            names << header.first;
        return names;
    }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return {};
    }
};

// Parses a complete request from the start of buffer; false while more is to come.
bool takeRequest(const QByteArray &buffer, Received *request)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    Received parsed;
    parsed.method = requestLine.at(0);
    parsed.path = requestLine.at(1);
    parsed.version = requestLine.at(2);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        parsed.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
    }
    const int length = parsed.header("Content-Length").toInt();
    if (buffer.size() < headEnd + 4 + length)
        return false;
    parsed.body = buffer.mid(headEnd + 4, length);
    parsed.raw = buffer.left(headEnd + 4 + length);
    *request = parsed;
    return true;
}

// A one-purpose HTTPS server on 127.0.0.1: records each request and
// answers it with a short text.
class TlsServer : public QTcpServer {
public:
    static constexpr char answerBody[] = "merci";

    TlsServer(const QSslCertificate &certificate, const QSslKey &key)
        : certificate(certificate)
        , key(key)
    {
    }

    QList<Received> requests;
    int connections = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        ++connections;
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        auto *buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            Received request;
            if (!takeRequest(*buffer, &request))
                return;
            requests.append(request);
            buffer->remove(0, request.raw.size());
            socket->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                     "Content-Length: ")
                + QByteArray::number(int(sizeof(answerBody) - 1)) + "\r\nConnection: close\r\n\r\n"
                + answerBody);
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate certificate;
    QSslKey key;
};

void pointStatisticsAt(const QString &host)
{
    const QString path = QDir::temp().filePath(QStringLiteral("deployment.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nStatisticsHost=" + host.toUtf8() + "\n");
    file.close();
    qputenv("ORLIMO_DEPLOYMENT_FILE", QFile::encodeName(path));
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool waitFinished(QNetworkReply *reply)
{
    QElapsedTimer clock;
    clock.start();
    while (!reply->isFinished() && clock.elapsed() < 20000)
        QTest::qWait(20);
    return reply->isFinished();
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

private:
    void trustTestCertificate();
    QSslConfiguration originalDefault;
    QTemporaryDir certificates;
    QSslCertificate certificate;
    QSslKey key;
};

void TestStatistics::initTestCase()
{
    // The register's waiting test runs on the UTC date; keep local and UTC
    // days the same so a fresh patient is waiting.
    qputenv("TZ", "UTC");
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
    serviceStore().clear();
    // Unless a test says otherwise, posts go to a local port where nothing
    // listens, never to the outside world.
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(closedPort()));
}

void TestStatistics::cleanup()
{
    QSslConfiguration::setDefaultConfiguration(originalDefault);
}

void TestStatistics::trustTestCertificate()
{
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

void TestStatistics::bodyOfAKnownStore()
{
    StatsService service;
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

    const QUuid uuid = QUuid::createUuid();
    QTest::newRow("missing key") << "DontAskBeforeQuit" << QVariant() << QByteArray();
    QTest::newRow("true") << "DontAskBeforeQuit" << QVariant(true) << QByteArray("1");
    QTest::newRow("false") << "DontAskBeforeQuit" << QVariant(false) << QByteArray("0");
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

    const int before = service.replies().size();
    {
        MessageCapture capture;
        service.sendDataToServer();
        QList<Message> traces;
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
    QCOMPARE(DeploymentValues::value(QStringLiteral("StatisticsHost")), host);

    StatsService service;
    const int before = service.replies().size();
    service.sendDataToServer();
    const QList<QNetworkReply *> replies = service.replies();
    QCOMPARE(replies.size(), before + 1);
    const QNetworkReply *reply = replies.last();
    const QUrl url = reply->url();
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
    QVERIFY(server.listen(QHostAddress::LocalHost));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    trustTestCertificate();

    StatsService service;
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
    QCOMPARE(request.body, service.statisticsBody());

    // Nobody reads the answer, and the reply stays with the network manager.
    QCOMPARE(service.replies().size(), 1);
    QNetworkReply *reply = service.replies().first();
    QVERIFY(waitFinished(reply));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->bytesAvailable(), qint64(sizeof(TlsServer::answerBody) - 1));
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
    QScopedPointer<QObject> writer(component.create());
    QVERIFY2(writer, qPrintable(component.errorString()));
    QVERIFY(!writer->property("insertedId").toString().isEmpty());
    QCOMPARE(writer->property("count").toInt(), 1);

    TlsServer server(certificate, key);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));
    trustTestCertificate();

    StatsService service;
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 20000);
    // Once the views have counted the register, the counts are all that goes.
    service.refreshViews();
    service.sendDataToServer();
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 20000);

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
        if (after.at(i).first != "PatientsCounter" && after.at(i).first != "PatientsWaitingCounter")
            QCOMPARE(after.at(i), before.at(i));
    }
}

void TestStatistics::failingPostChangesNothing()
{
    StatsService service;
    QSettings settings = serviceStore();
    const QVariantMap stored = snapshot(settings);
    const QByteArray body = service.statisticsBody();

    QCOMPARE(service.replies().size(), 1);
    QNetworkReply *reply = service.replies().first();
    QVERIFY(waitFinished(reply));
    QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
    QTest::qWait(200);

    QCOMPARE(snapshot(settings), stored);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
        QVERIFY(!qobject_cast<QMessageBox *>(widget));
    }
    for (QWindow *window : QGuiApplication::topLevelWindows())
        QVERIFY2(!window->isVisible(), qPrintable(window->title()));

    // The next upload carries the same counters again.
    service.sendDataToServer();
    QCOMPARE(service.replies().size(), 2);
    QCOMPARE(service.statisticsBody(), body);
    QVERIFY(service.replies().contains(reply));
}

void TestStatistics::untrustedServerReceivesNothing()
{
    TlsServer server(certificate, key);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    pointStatisticsAt(QStringLiteral("127.0.0.1:%1").arg(server.serverPort()));

    StatsService service;
    QCOMPARE(service.replies().size(), 1);
    QNetworkReply *reply = service.replies().first();
    QVERIFY(waitFinished(reply));
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    QVERIFY(server.connections >= 1);
    QVERIFY(server.requests.isEmpty());
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
