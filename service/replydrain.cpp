#include "replydrain.h"

#include <QNetworkReply>
#include <QTimer>

namespace {

// What Qt may hold of the answer between two reads.
const qint64 readBufferSize = 16 * 1024;

} // namespace

ReplyDrain::ReplyDrain(QNetworkReply *reply, qint64 maximumSize, int timeout)
    : QObject(reply)
    , reply(reply)
    , maximumSize(maximumSize)
{
    reply->setReadBufferSize(readBufferSize);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyDrain::discard);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);

    // A server that answers slowly, or never, would otherwise hold the
    // connection for as long as it likes.
    auto *clock = new QTimer(this);
    clock->setSingleShot(true);
    clock->setTimerType(Qt::PreciseTimer);
    connect(clock, &QTimer::timeout, reply, &QNetworkReply::abort);
    clock->start(timeout);

    if (reply->isFinished())
        reply->deleteLater();
}

void ReplyDrain::discard()
{
    char scrap[4096];
    qint64 count;
    while ((count = reply->read(scrap, sizeof scrap)) > 0)
        received += count;
    if (received > maximumSize)
        reply->abort();
}
