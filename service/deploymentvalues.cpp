#include "deploymentvalues.h"

#include <QQmlContext>
#include <QSettings>

namespace {

// Placeholders under the reserved .example domain until the firm supplies
// the real values.
QVariantMap defaults()
{
    return {
        { QStringLiteral("StatisticsHost"), QStringLiteral("stats.dravik.example") },
        { QStringLiteral("SmsServiceUrl"), QStringLiteral("https://sms.dravik.example/rappel") },
        { QStringLiteral("PharmacovigilancePhone"), QStringLiteral("01 23 45 67 89") },
        { QStringLiteral("PharmacovigilanceEmail"),
            QStringLiteral("pharmacovigilance@dravik.example") },
        { QStringLiteral("CustomerServicePhone"), QStringLiteral("01 23 45 67 89") },
        { QStringLiteral("CustomerServiceEmail"), QStringLiteral("service.client@dravik.example") },
        { QStringLiteral("PatientInfoSiteUrl"), QStringLiteral("https://patients.dravik.example") },
        { QStringLiteral("FirmSiteUrl"), QStringLiteral("https://www.dravik.example") },
    };
}

} // namespace

QVariantMap DeploymentValues::all()
{
    QVariantMap values = defaults();
    const QString file = qEnvironmentVariable("ORLIMO_DEPLOYMENT_FILE");
    if (!file.isEmpty()) {
        QSettings overrides(file, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QVariant given = overrides.value(it.key());
            // An unquoted comma makes the INI reader split the value into a
            // list, which would read back as empty text.
            if (given.userType() == QMetaType::QStringList)
                it.value() = given.toStringList().join(QLatin1Char(','));
            else if (given.isValid())
                it.value() = given.toString();
        }
    }
    return values;
}

QString DeploymentValues::value(const QString &key)
{
    return all().value(key).toString();
}

void DeploymentValues::exposeTo(QQmlContext *context)
{
    context->setContextProperty(QStringLiteral("point_factor"), QVariant(int(1)));
    context->setContextProperty(QStringLiteral("deployment"), all());
}
