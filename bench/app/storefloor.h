#ifndef STOREFLOOR_H
#define STOREFLOOR_H

#include <QString>
#include <QStringList>
#include <QVariantList>

// The least a reader of the register can spend on the store's queries: the
// same SQL on the same file through Qt's SQLite driver in C++, every row and
// every column read into values. The views' figures are set beside it.
class StoreFloor {
public:
    explicit StoreFloor(const QString &file);
    ~StoreFloor();
    StoreFloor(const StoreFloor &) = delete;
    StoreFloor &operator=(const StoreFloor &) = delete;

    bool isOpen() const { return open; }

    // Runs the statements, each with its list of parameters, in one read
    // transaction and keeps every value until the end; returns the rows read,
    // or -1 (and says why) when one fails.
    int read(const QStringList &statements, const QVariantList &parameters);

private:
    QString connection;
    bool open = false;
};

#endif // STOREFLOOR_H
