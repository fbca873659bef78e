#ifndef BENCHHOST_H
#define BENCHHOST_H

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>

class StoreFloor;

// What the benchmark document needs from outside the script engine: a clock
// finer than Date.now(), a way to print its figures on standard output, and
// the floor of the store's queries (the same SQL read through QSqlQuery).
class BenchHost : public QObject {
    Q_OBJECT

public:
    // storeFile: the register's SQLite file, which the store creates.
    explicit BenchHost(const QString &storeFile, QObject *parent = nullptr);
    ~BenchHost() override;

    Q_INVOKABLE double milliseconds() const;
    Q_INVOKABLE void print(const QString &line) const;
    // Reads every row of the statements, each with its list of parameters;
    // returns the rows read, or -1 when one failed.
    Q_INVOKABLE int readFloor(const QStringList &statements, const QVariantList &parameters);

private:
    QElapsedTimer timer;
    QString storeFile;
    std::unique_ptr<StoreFloor> floor;
};

#endif // BENCHHOST_H
