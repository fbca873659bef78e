#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QProcess>
#include <QString>

// The real executable as the tests talk to it and see it end.

// Hands "activate" to the widget listening at `serverPath`, as a later launch
// would; its answer, or empty. Each wait is in milliseconds.
inline QByteArray handOverActivate(
    const QString &serverPath, int connectWait, int writeWait, int answerWait)
{
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(connectWait))
        return QByteArray();
    socket.write(QByteArray::fromHex("00000008") + "activate");
    if (!socket.waitForBytesWritten(writeWait) || !socket.waitForReadyRead(answerWait))
        return QByteArray();
    return socket.read(3);
}

inline bool endedWithZero(QProcess *process, int timeout = 60000)
{
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(timeout))
        return false;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}
