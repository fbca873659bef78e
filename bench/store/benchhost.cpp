#include "benchhost.h"

#include <cstdio>

BenchHost::BenchHost(QObject *parent)
    : QObject(parent)
{
    timer.start();
}

double BenchHost::milliseconds() const
{
    return timer.nsecsElapsed() / 1e6;
}

void BenchHost::print(const QString &line) const
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
