/*
 * Fills the store's SQLite file with random patients and reads evenly spaced names back from it.
 * Writing and reading each open a Qt connection under a fixed name of their own, and work inside a
 * block so that the connection can be removed after it. The Patients table must exist already:
 * fill() empties it and inserts the new rows in one transaction, while sampleNames() only selects.
 * storeFile() gives the path to pass to both.
 */
#include "registerfill.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

const char *const syllables[] = { "MAR", "TIN", "BER", "NARD", "DU", "BOIS", "RO", "BERT", "LE",
    "FEB", "VRE", "GAR", "NIER", "FON", "TAI", "NE", "MO", "REAU", "LAU", "RENT", "SI", "MON", "MI",
    "CHEL", "GI", "RARD", "BON", "NET", "PON", "VIN", "CENT", "FAU", "BLAN", "CHE", "VA", "LIER",
    "GAU", "THIER", "PER", "RIN", "CLE", "MENT", "HEN", "RY", "MAS", "SON", "DA", "VID", "ROUS",
    "SEAU", "AN", "DRE", "PE", "TIT", "RI", "CHARD", "THO", "MAS", "NI", "CO", "LAS" };

const char *const firstNames[] = { "Paul", "Marie", "Jean", "Léa", "Louis", "Emma", "Hugo", "Chloé",
    "Lucas", "Manon", "Jules", "Camille", "Arthur", "Inès", "Adam", "Sarah", "Nathan", "Zoé",
    "Théo", "Alice", "Raphaël", "Anna", "Gabriel", "Lina", "Éric", "Julie", "Marc", "Sophie",
    "Pierre", "Claire", "Hélène", "François" };

template<typename T, size_t N> constexpr size_t countOf(const T (&)[N])
{
    // N is deduced from the array's type, so a plain pointer does not compile here instead of
    // giving a wrong count.
    return N;
}

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString RegisterFill::storeFile(const QString &offlineStoragePath)
{
    // Qt's local storage names a database file after the MD5 of the database's name, in hex, so
    // the text hashed here must equal the name the store script opens.
    return offlineStoragePath + QStringLiteral("/Databases/")
        + QString::fromLatin1(QCryptographicHash::hash("Orlimo", QCryptographicHash::Md5).toHex())
        + QStringLiteral(".sqlite");
}

bool RegisterFill::fill(const QString &file, int count, const QDate &today)
{
    const QString connection = QStringLiteral("register-fill");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file),
                qPrintable(db.lastError().text()));
            return false;
        }
        // The fixed seed makes runs with the same count and date write the same register, which
        // keeps their figures comparable.
        QRandomGenerator random(20260510);
        // One transaction spares SQLite a commit per row. It also covers the DELETE: when an
        // insert fails, nothing is committed and the former patients stay.
        db.transaction();
        QSqlQuery query(db);
        query.exec(QStringLiteral("DELETE FROM Patients"));
        query.prepare(QStringLiteral(
            "INSERT INTO Patients (genderMale, name, phone, created, test, test_date, rdv1, date1, "
            "confirmation, confirmation_date, rdv2, date2, rdv3, date3, notification_date) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const int syllableCount = int(countOf(syllables));
        for (int i = 0; i < count && ok; ++i) {
            QString surname;
            const int parts = 2 + int(random.bounded(2));
            for (int p = 0; p < parts; ++p)
                surname += QLatin1String(syllables[random.bounded(syllableCount)]);
            const QString name = surname + QLatin1Char(' ')
                + QString::fromUtf8(firstNames[random.bounded(int(countOf(firstNames)))]);
            const QDate created = today.addDays(-int(random.bounded(3 * 365)));
            // How far along the five steps the patient is, each answer a few
            // weeks after the one before.
            const int answered = int(random.bounded(6));
            // Ends up with ten values, an answer and a date for each step. With answered = 2, two
            // steps get a 0 or 1 and a date 7 to 46 days after the one before; the other three get
            // 0 and no date.
            QVariantList stepValues;
            QDate when = created;
            for (int step = 0; step < 5; ++step) {
                if (step < answered) {
                    when = when.addDays(7 + int(random.bounded(40)));
                    stepValues << (random.bounded(10) < 8 ? 1 : 0) << day(when);
                } else {
                    stepValues << 0 << QStringLiteral("");
                }
            }
            // One patient in five is due, with a date 0 to 59 days back. Of the others, those with
            // all five answers get the far date and the rest one 1 to 300 days ahead.
            const bool due = random.bounded(5) == 0;
            const QString notification = due
                ? day(today.addDays(-int(random.bounded(60))))
                : (answered == 5 ? QStringLiteral("2050-01-01")
                                 : day(today.addDays(1 + int(random.bounded(300)))));

            // Values bind by position: four here, ten for the steps and the notification date make
            // the fifteen placeholders, in the order of the column list.
            query.addBindValue(int(random.bounded(2)));
            query.addBindValue(name);
            query.addBindValue(QStringLiteral("06 %1").arg(10000000 + i));
            query.addBindValue(day(created));
            // Unanswered steps with the empty text, as the store writes them.
            for (const QVariant &value : qAsConst(stepValues))
                query.addBindValue(value);
            query.addBindValue(notification);
            if (!query.exec()) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(query.lastError().text()));
                ok = false;
            }
        }
        ok = ok && db.commit();
    }
    // Only after the block, when db and query are gone: Qt warns about a connection removed while
    // still in use.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QStringList RegisterFill::sampleNames(const QString &file, int count)
{
    const QString connection = QStringLiteral("register-sample");
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT COUNT(*) FROM Patients"));
            const int total = query.next() ? query.value(0).toInt() : 0;
            // With 10000 rows and a count of 8 the step is 1250, and the loop takes rows 625, 1875
            // and so on to 9375, the middle of each stretch. Both qMax calls keep the divisors at
            // 1 or more.
            const int step = qMax(1, total / qMax(1, count));
            query.exec(QStringLiteral("SELECT name FROM Patients ORDER BY name"));
            for (int i = 0; query.next() && names.size() < count; ++i) {
                if (i % step == step / 2)
                    names << query.value(0).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return names;
}
