// The statistics server in a process of its own, so that a test can measure
// the widget's memory without the server's, and the widget reads the answer
// at the pace of a real server rather than of its own event loop.
//
//   answerserver <certificate.pem> <key.pem> <answer>
//       answers every request in that way (short, until-closed, chunked,
//       announced, drip, headers-only, silent); says "port <number>" once it
//       listens, then "request <the request, in base64>" for every request
//       and "closed" for every connection that has ended, until it is ended.
#include "tlsserver.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray pem(const char *path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<QByteArray> answers
        = { "short", "until-closed", "chunked", "announced", "drip", "headers-only", "silent" };
    const int answer = argc == 4 ? answers.indexOf(argv[3]) : -1;
    if (answer < 0) {
        say("usage: answerserver <certificate.pem> <key.pem> <answer>");
        return 2;
    }
    TlsServer server(
        QSslCertificate(pem(argv[1])), QSslKey(pem(argv[2]), QSsl::Rsa), TlsServer::Answer(answer));
    if (!server.listen(QHostAddress::LocalHost)) {
        say("cannot listen: " + server.errorString().toLocal8Bit());
        return 1;
    }
    say("port " + QByteArray::number(server.serverPort()));

    int told = 0;
    int toldClosed = 0;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        for (; told < server.requests.size(); ++told)
            say("request " + server.requests.at(told).raw.toBase64());
        for (; toldClosed < server.disconnections; ++toldClosed)
            say("closed");
    });
    report.start(20);
    return app.exec();
}
