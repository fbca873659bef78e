#include "benchhost.h"
#include "registerfill.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

// Times the patient store on registers of several sizes, in an offline-storage
// folder of its own that is removed afterwards, beside the floor of its reads.
// Sizes may be given as arguments (default: 10000 100000).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QVariantList sizes;
    for (const QString &argument : app.arguments().mid(1))
        sizes << argument.toInt();
    if (sizes.isEmpty())
        sizes << 10000 << 100000;

    QTemporaryDir storage;
    if (!storage.isValid()) {
        std::fputs("no temporary folder for the store\n", stderr);
        return 1;
    }

    QQmlEngine engine;
    engine.setOfflineStoragePath(storage.path());
    BenchHost host(RegisterFill::storeFile(storage.path()));
    engine.rootContext()->setContextProperty(QStringLiteral("bench"), &host);

    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(BENCH_DOCUMENT)));
    QObject *document = component.create();
    if (!document) {
        std::fputs(component.errorString().toLocal8Bit().constData(), stderr);
        return 1;
    }
    QMetaObject::invokeMethod(document, "run", Q_ARG(QVariant, QVariant(sizes)));
    delete document;
    return 0;
}
