#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// An X display of the test's own, on a server that picks a free number and
// tells it: tests that run side by side never share one.
class OwnDisplay {
public:
    ~OwnDisplay()
    {
        server.terminate();
        server.waitForFinished();
    }

    // Starts the server; what went wrong, or empty once it is up.
    // The server never resets: by default it does whenever its last client
    // leaves, and refuses a client that comes meanwhile, such as a widget
    // launched right after another one ended.
    QString start()
    {
        server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset") });
        if (!server.waitForStarted())
            return QStringLiteral("Xvfb is missing (tools/packages.txt: xvfb)");
        QElapsedTimer clock;
        clock.start();
        while (
            !server.canReadLine() && server.state() == QProcess::Running && clock.elapsed() < 10000)
            server.waitForReadyRead(100);
        if (!server.canReadLine())
            return QStringLiteral("Xvfb tells no display number");
        const QString number = QString::fromLatin1(server.readLine()).trimmed();
        onDisplay = QProcessEnvironment::systemEnvironment();
        onDisplay.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
        onDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return QString();
    }

    // This process's environment, for a program that shows on the display.
    QProcessEnvironment environment() const { return onDisplay; }

    // What xdotool prints, run on the display.
    QString xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(onDisplay);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished();
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }

    // The windows of `process` that are mapped.
    QStringList visibleWindows(const QProcess *process) const
    {
        return xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--pid"), QString::number(process->processId()) })
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess server;
    QProcessEnvironment onDisplay;
};

// Waits until the widget has counted the register for the first time, as it
// traces on its error output: its documents have loaded and its event loop
// runs by then. False when it ends first or the time runs out.
inline bool waitUntilLoaded(QProcess *process, int timeout = 60000)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray traced;
    process->setReadChannel(QProcess::StandardError);
    while (clock.elapsed() < timeout) {
        traced += process->readAllStandardError();
        if (traced.startsWith("icon ") || traced.contains("\nicon "))
            return true;
        if (process->state() == QProcess::NotRunning)
            return false;
        process->waitForReadyRead(100);
    }
    return false;
}
