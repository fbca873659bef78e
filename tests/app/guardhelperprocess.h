#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

// One guardhelper process, driven line by line.
class GuardHelperProcess : public QProcess {
public:
    explicit GuardHelperProcess(const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        setProgram(QStringLiteral(GUARDHELPER_PATH));
        setArguments(arguments);
        setProcessEnvironment(environment);
        start();
        waitForStarted();
    }
    ~GuardHelperProcess() override
    {
        if (state() == QProcess::NotRunning)
            return;
        closeWriteChannel();
        if (!waitForFinished(3000)) {
            kill();
            waitForFinished();
        }
    }

    // The next line it prints, or empty when none comes in time.
    QString nextLine(int timeout = 10000)
    {
        // The event loop keeps running meanwhile: the test process may be
        // the primary instance that this helper talks to.
        QElapsedTimer clock;
        clock.start();
        while (!canReadLine() && clock.elapsed() < timeout) {
            if (state() == QProcess::NotRunning) {
                waitForReadyRead(0);
                break;
            }
            QTest::qWait(5);
        }
        if (!canReadLine())
            return QString();
        return QString::fromLocal8Bit(readLine()).trimmed();
    }

    // Sends one command of the "lock" mode and returns its answer.
    QString command(const QString &line)
    {
        write(line.toLocal8Bit() + '\n');
        waitForBytesWritten();
        return nextLine();
    }

    QString errors() { return QString::fromLocal8Bit(readAllStandardError()); }

    void killHard()
    {
        kill();
        waitForFinished();
    }
};
