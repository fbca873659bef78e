#ifndef BENCHHOST_H
#define BENCHHOST_H

#include <QElapsedTimer>
#include <QObject>

// What the benchmark document needs from outside the script engine: a clock
// finer than Date.now() and a way to print its figures on standard output.
class BenchHost : public QObject {
    Q_OBJECT

public:
    explicit BenchHost(QObject *parent = nullptr);

    Q_INVOKABLE double milliseconds() const;
    Q_INVOKABLE void print(const QString &line) const;

private:
    QElapsedTimer timer;
};

#endif // BENCHHOST_H
