#pragma once

#include <QObject>

class QNetworkReply;

// Looks after a reply whose answer nobody uses. Left alone, Qt keeps all of
// the answer in memory for as long as the reply lives, however much a server
// sends. A capped read buffer does not stop that for a post over TLS, and
// where it holds, a reply that nobody reads stops reading its socket and the
// connection hangs on. So whatever arrives is read and dropped at once, the
// reply is aborted once the answer passes `maximumSize` bytes or `timeout`
// milliseconds have gone by, and it is deleted once finished, in every case.
class ReplyDrain : public QObject {
    Q_OBJECT
public:
    // Owned by the reply, and gone with it.
    ReplyDrain(QNetworkReply *reply, qint64 maximumSize, int timeout);

private slots:
    void discard();

private:
    QNetworkReply *reply;
    qint64 maximumSize;
    qint64 received = 0;
};
