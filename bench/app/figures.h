#pragma once

#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdio>

// One line of figures on standard output, at once.
inline void say(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline QString verdict(double value, double target)
{
    return value <= target ? QStringLiteral("met") : QStringLiteral("MISSED");
}

// The middle of a set of timings, robust against the odd slow run.
inline double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}
