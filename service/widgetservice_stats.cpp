#include "widgetservice.h"

#include "deploymentvalues.h"
#include "replydrain.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

namespace {

const char trackingPath[] = "/api/dravikorlimo/tracking/";
const char boundary[] = "margin";
const char lineEnd[] = "\r\n";

// The server's answer is not used: more than this of it is no answer.
const qint64 answerLimit = 64 * 1024;

// The settings keys that go out, in the order of the form.
const char *const statisticsKeys[] = {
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

// The server expects flags as digits; a missing key goes out empty.
QByteArray fieldValue(const QVariant &value)
{
    if (!value.isValid())
        return {};
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return QByteArrayLiteral("1");
    if (text == QLatin1String("false"))
        return QByteArrayLiteral("0");
    return text.toUtf8();
}

void appendField(QByteArray &body, const char *name, const QByteArray &value)
{
    body.append("Content-Disposition: form-data; name=\"").append(name).append('"').append(lineEnd);
    body.append(lineEnd);
    body.append(value).append(lineEnd);
}

} // namespace

QByteArray WidgetService::statisticsBody() const
{
    const QByteArray delimiter = QByteArray("--") + boundary;

    QByteArray body = delimiter + lineEnd;
    appendField(body, "action", trackingPath);
    for (const char *key : statisticsKeys) {
        body.append(delimiter).append(lineEnd);
        appendField(body, key, fieldValue(settings->value(QLatin1String(key))));
    }
    body.append(delimiter).append("--").append(lineEnd);
    return body;
}

void WidgetService::sendDataToServer()
{
    QNetworkRequest request(
        QUrl(QStringLiteral("https://") + DeploymentValues::value(QStringLiteral("StatisticsHost"))
                + QLatin1String(trackingPath),
            QUrl::TolerantMode));

    const QByteArray body = statisticsBody();
    request.setRawHeader("Content-Type", QByteArray("multipart/form-data; boundary=") + boundary);
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));

    qDebug().noquote() << QString::fromUtf8(body);

    // Nobody waits for the answer: it is dropped as it comes, and the reply
    // goes once the answer is complete, too long or too late.
    new ReplyDrain(networkManager->post(request, body), answerLimit, statisticsTimeout());
}

int WidgetService::statisticsTimeout() const
{
    return 60000;
}
