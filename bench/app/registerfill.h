#ifndef REGISTERFILL_H
#define REGISTERFILL_H

#include <QDate>
#include <QString>
#include <QStringList>

// Writes a register of made-up patients straight into the store's SQLite
// file, much faster than the store script could: names spread like a real
// practice's, follow-ups at every step, about a fifth of the patients due.
class RegisterFill {
public:
    // The store's file under an offline-storage folder.
    static QString storeFile(const QString &offlineStoragePath);

    // Replaces every patient of the store at `file` (which the store has
    // created) with `count` new ones; returns false and says why on error.
    static bool fill(const QString &file, int count, const QDate &today = QDate::currentDate());

    // Names of `count` patients of a register that fill() wrote with at least
    // that many, spread over the alphabet, for typing.
    static QStringList sampleNames(const QString &file, int count);
};

#endif // REGISTERFILL_H
