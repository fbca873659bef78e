// The process that the durability test kills: it runs StoreWorker.qml, which
// makes random changes through the patient store script, and writes the
// journal of those changes to standard output, one JSON object a line.
//
//   orlimo_storehelper <seed> <count>
//
// The first line names the offline-storage folder of the engine. Exit code 0
// once all <count> operations have returned, 2 when the worker cannot start,
// 3 when an operation failed.
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Each line goes straight to the file descriptor, unbuffered: once write()
// has returned, the line is the reader's even if this process is killed the
// next instant.
class Journal : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void write(const QString &line) const
    {
        const QByteArray bytes = line.toUtf8() + '\n';
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                std::perror("journal");
                ::_exit(4);
            }
            data += written;
            left -= written;
        }
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: orlimo_storehelper <seed> <count>\n", stderr);
        return 2;
    }
    const uint seed = arguments.at(1).toUInt();
    const int count = arguments.at(2).toInt();

    QQmlEngine engine;
    Journal journal;
    engine.rootContext()->setContextProperty(QStringLiteral("journal"), &journal);
    journal.write(QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("phase"), QStringLiteral("storage") },
                          { QStringLiteral("path"), engine.offlineStoragePath() } })
            .toJson(QJsonDocument::Compact)));

    QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(STORE_WORKER_DOCUMENT)));
    QObject *worker = component.create();
    if (!worker) {
        std::fputs(component.errorString().toLocal8Bit().constData(), stderr);
        return 2;
    }
    QVariant finished;
    QMetaObject::invokeMethod(worker, "run", Q_RETURN_ARG(QVariant, finished),
        Q_ARG(QVariant, QVariant(seed)), Q_ARG(QVariant, QVariant(count)));
    delete worker;
    return finished.toBool() ? 0 : 3;
}

#include "storehelper.moc"
