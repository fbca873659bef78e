/*
 * Reads the rows of given SQL statements over a named SQLite connection, which the constructor
 * opens and the destructor closes and removes. The object keeps just the name, and read() looks
 * the connection up by it. All statements of a call share one transaction, so they see the same
 * state of the file.
 */
#include "storefloor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#include <cstdio>

StoreFloor::StoreFloor(const QString &file)
    : connection(QStringLiteral("store-floor"))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    open = db.open();
    if (!open)
        std::fprintf(
            stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(db.lastError().text()));
}

StoreFloor::~StoreFloor()
{
    // The handle is a temporary and gone before the removal; false keeps a closed connection from
    // being reopened.
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

int StoreFloor::read(const QStringList &statements, const QVariantList &parameters)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QVector<QVector<QVariant>> rows;
    db.transaction();
    for (int s = 0; s < statements.size(); ++s) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(statements.at(s));
        // Without an entry at this index the list is empty and nothing is bound.
        for (const QVariant &value : parameters.value(s).toList())
            query.addBindValue(value);
        if (!query.exec()) {
            std::fprintf(stderr, "floor query failed: %s\n", qPrintable(query.lastError().text()));
            db.rollback();
            return -1;
        }
        const int columns = query.record().count();
        while (query.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = query.value(c);
            rows.append(row);
        }
    }
    db.commit();
    return rows.size();
}
