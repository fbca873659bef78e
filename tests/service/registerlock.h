#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

// Another program that holds the register: sqlite3 inside an exclusive
// transaction of its own, which keeps every other connection from reading.
class RegisterLock {
public:
    ~RegisterLock() { release(); }

    // Takes the lock on `file`, runs `sql` inside the transaction (stored
    // when the lock is let go), and returns once the lock is held; false
    // when sqlite3 could not take it.
    bool hold(const QString &file, const QString &sql = QString())
    {
        process.start(QStringLiteral("sqlite3"), { QStringLiteral("-bail"), file });
        if (!process.waitForStarted(30000))
            return false;
        // A lock taken in passing by the widget is waited for; -bail ends the
        // program at the first error, before it says it holds the lock.
        process.write(".timeout 10000\nBEGIN EXCLUSIVE;\n" + sql.toUtf8() + "\nSELECT 'held';\n");
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains("held") && clock.elapsed() < 30000
            && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            said += process.readAllStandardOutput();
        }
        return said.contains("held");
    }

    // Stores what was run inside and lets the lock go.
    bool release()
    {
        if (process.state() != QProcess::Running)
            return false;
        process.write("COMMIT;\n.quit\n");
        process.closeWriteChannel();
        return process.waitForFinished(30000) && process.exitCode() == 0;
    }

    QByteArray errors() { return process.readAllStandardError(); }

private:
    QProcess process;
};
