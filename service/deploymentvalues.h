#pragma once

#include <QString>
#include <QVariantMap>

class QQmlContext;

// The values fixed for a deployment rather than kept in the settings store:
// the statistics host, the SMS page and the firm's contacts. Built-in
// defaults; an INI file named by ORLIMO_DEPLOYMENT_FILE overrides any of
// them (for a deployment or a test).
class DeploymentValues {
public:
    static QVariantMap all();
    static QString value(const QString &key);

    // What every document's root context receives: "point_factor" and the
    // map "deployment".
    static void exposeTo(QQmlContext *context);
};
