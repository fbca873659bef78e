// A small process for the guard's multi-process tests.
//
//   guardhelper lock
//       reads commands from stdin, one per line, and answers each on stdout:
//       "open <path>", "lock <mode> <block>", "unlock", "close", "mode";
//       the answer is "ok <result>".
//   guardhelper mutex <name>
//       creates and takes the named mutex, says "held" and waits for stdin.
//   guardhelper waitall <name> <name>...
//       opens the mutexes, waits for all of them, says "acquired" and exits.
//   guardhelper core <key>|- <message>
//       a SingleCoreApplication with that key ("-" for the default one): says
//       "primary <instance key>", then "received <message>" for every message
//       until stdin closes, or
//       "secondary" and "sent <0|1>" after handing the message over, or
//       "cannot guard <text>" and exits with 1.
//   guardhelper raw <server> <hex bytes> wait|close|stall
//       connects, writes the bytes, then waits for the answer and prints
//       "reply <hex>" (up to three bytes, as the program reads), or closes at once, or stays
//       connected without reading until stdin closes.
#include "app/lockedfile.h"
#include "app/singlecoreapplication.h"
#include "platform/namedmutex.h"

#include <QLocalSocket>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void waitForStdinToClose()
{
    std::string line;
    while (std::getline(std::cin, line)) { }
}

int runLock()
{
    LocalPeerPrivate::LockedFile file;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        const QString command = words.value(0);
        QString result;
        if (command == QLatin1String("open")) {
            file.setFileName(words.value(1));
            result = QString::number(file.open(QIODevice::ReadWrite));
        } else if (command == QLatin1String("lock")) {
            const auto mode = LocalPeerPrivate::LockedFile::LockMode(words.value(1).toInt());
            result = QString::number(file.lock(mode, words.value(2).toInt() != 0));
        } else if (command == QLatin1String("unlock")) {
            result = QString::number(file.unlock());
        } else if (command == QLatin1String("close")) {
            file.close();
            result = QStringLiteral("1");
        } else if (command == QLatin1String("mode")) {
            result = QString::number(file.currentLockMode());
        } else {
            result = QStringLiteral("unknown");
        }
        say(QLatin1String("ok ") + result);
    }
    return 0;
}

int runMutex(const QString &name)
{
    const NamedMutex::Handle mutex = NamedMutex::create(name);
    if (!mutex || NamedMutex::wait(mutex, true) == NamedMutex::Failed)
        return 1;
    say(QStringLiteral("held"));
    waitForStdinToClose();
    NamedMutex::release(mutex);
    NamedMutex::close(mutex);
    return 0;
}

int runWaitAll(const QStringList &names)
{
    QVector<NamedMutex::Handle> mutexes;
    for (const QString &name : names) {
        const NamedMutex::Handle mutex = NamedMutex::open(name);
        if (!mutex)
            return 1;
        mutexes.append(mutex);
    }
    say(QStringLiteral("waiting"));
    const NamedMutex::WaitResult result = NamedMutex::waitAll(mutexes, true);
    say(result == NamedMutex::Acquired ? QStringLiteral("acquired") : QStringLiteral("failed"));
    return 0;
}

int runCore(int &argc, char **argv)
{
    const QString key = QString::fromLocal8Bit(argv[2]);
    const QString message = QString::fromLocal8Bit(argv[3]);
    std::unique_ptr<SingleCoreApplication> app(key == QLatin1String("-")
            ? new SingleCoreApplication(argc, argv)
            : new SingleCoreApplication(key, argc, argv));
    if (app->guardFailure().isFailure()) {
        say(QLatin1String("cannot guard ") + app->guardFailure().text());
        return 1;
    }
    if (app->otherInstanceRunning()) {
        say(QStringLiteral("secondary"));
        say(QStringLiteral("sent ") + QString::number(app->sendMessage(message, 5000)));
        return 0;
    }
    QObject::connect(app.get(), &SingleCoreApplication::messageReceived,
        [](const QString &text) { say(QLatin1String("received ") + text); });
    // Ends when the test closes its input.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, app.get(), [&] {
        char buffer[256];
        if (::read(0, buffer, sizeof buffer) <= 0)
            app->quit();
    });
    say(QStringLiteral("primary ") + app->instanceKey());
    return app->exec();
}

int runRaw(const QString &server, const QByteArray &bytes, const QString &after)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(3000)) {
        say(QStringLiteral("unconnected"));
        return 1;
    }
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    say(QStringLiteral("written"));
    if (after == QLatin1String("close")) {
        socket.close();
    } else if (after == QLatin1String("stall")) {
        waitForStdinToClose();
    } else {
        QByteArray reply;
        // Like the program's own sender: three bytes, or the end.
        while (reply.size() < 3 && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        say(QLatin1String("reply ") + QString::fromLatin1(reply.toHex()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList rest;
    for (int i = 2; i < argc; ++i)
        rest.append(QString::fromLocal8Bit(argv[i]));
    if (mode == QLatin1String("lock"))
        return runLock();
    if (mode == QLatin1String("mutex") && rest.size() == 1)
        return runMutex(rest.at(0));
    if (mode == QLatin1String("waitall") && !rest.isEmpty())
        return runWaitAll(rest);
    if (mode == QLatin1String("core") && rest.size() == 2)
        return runCore(argc, argv);
    if (mode == QLatin1String("raw") && rest.size() == 3)
        return runRaw(rest.at(0), QByteArray::fromHex(rest.at(1).toLatin1()), rest.at(2));
    std::fputs("usage: guardhelper lock|mutex|waitall|core|raw ...\n", stderr);
    return 2;
}
