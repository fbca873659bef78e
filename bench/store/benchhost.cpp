#include "benchhost.h"

#include "storefloor.h"

#include <cstdio>

BenchHost::BenchHost(const QString &storeFile, QObject *parent)
    : QObject(parent)
    , storeFile(storeFile)
{
    timer.start();
}

BenchHost::~BenchHost() = default;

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

int BenchHost::readFloor(const QStringList &statements, const QVariantList &parameters)
{
    // Opened at the first use: opening the file before the store has made it
    // would make an empty one.
    if (!floor)
        floor.reset(new StoreFloor(storeFile));
    return floor->isOpen() ? floor->read(statements, parameters) : -1;
}
