/*
 * Routes web, mail and phone addresses to one recorder, then hands that recorder and the storage
 * locations to each engine before its documents load.
 */
#include "quicktestsetup.h"

#include "service/deploymentvalues.h"
#include "service/registerfolder.h"

#include <QDesktopServices>
#include <QQmlContext>
#include <QQmlEngine>

QuickTestSetup::QuickTestSetup()
{
    // No browser ever starts from a test: every opened address lands here.
    for (const char *scheme : { "http", "https", "mailto", "tel" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urlRecorder, "record");
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    QQmlContext *context = engine->rootContext();
    DeploymentValues::exposeTo(context);
    // Every engine gets this same recorder, so addresses noted under one engine are still listed
    // under the next until clear() runs.
    context->setContextProperty(QStringLiteral("urlRecorder"), &urlRecorder);
    context->setContextProperty(QStringLiteral("offlineStoragePath"), engine->offlineStoragePath());
    context->setContextProperty(QStringLiteral("registerFolder"),
        new RegisterFolder(engine->offlineStoragePath() + QStringLiteral("/Databases"), engine));
}
