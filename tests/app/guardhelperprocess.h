#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// One guardhelper process, driven line by line.
class GuardHelperProcess : public QProcess {
public:
    explicit GuardHelperProcess(const QStringList &arguments)
    {
        setProgram(QStringLiteral(GUARDHELPER_PATH));
        setArguments(arguments);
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
        QElapsedTimer clock;
        clock.start();
        while (!canReadLine()) {
            const int left = timeout - int(clock.elapsed());
            if (left <= 0 || !waitForReadyRead(left))
                break;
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
