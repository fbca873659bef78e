#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

// Register files as the tests make and read them, through Qt SQL connections
// of their own, beside the local storage's.
namespace RegisterFiles {

// The name under which the local storage keeps its one connection to the
// store's database, process-wide.
inline QString storeConnection()
{
    return QString::fromLatin1(QCryptographicHash::hash("Orlimo", QCryptographicHash::Md5).toHex());
}

// Runs `statements` on `file` in one connection; the first error, or empty.
inline QString exec(const QString &file, const QStringList &statements)
{
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture-writer");
        db.setDatabaseName(file);
        if (!db.open())
            error = db.lastError().text();
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            if (error.isEmpty() && !query.exec(statement))
                error = statement + ": " + query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase("fixture-writer");
    return error;
}

// Every row of `sql` on `file`, opened read-only, column name to value as text.
inline QList<QMap<QString, QString>> rows(const QString &file, const QString &sql)
{
    QList<QMap<QString, QString>> list;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture-reader");
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.exec(sql)) {
            while (query.next()) {
                QMap<QString, QString> row;
                for (int i = 0; i < query.record().count(); ++i)
                    row.insert(query.record().fieldName(i), query.value(i).toString());
                list << row;
            }
        } else {
            qWarning("fixture read of %s failed: %s", qPrintable(file),
                qPrintable(query.lastError().text() + db.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase("fixture-reader");
    return list;
}

inline QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool write(const QString &file, const QByteArray &content)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Every file of `folder` with its bytes.
inline QMap<QString, QByteArray> folderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        content.insert(name, bytes(QDir(folder).filePath(name)));
    return content;
}

// Every folder and file under `root`, with the bytes of each file: what a
// run that must change nothing is compared by.
inline QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> content;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        content.insert(path,
            it.fileInfo().isDir()                ? QByteArray("<folder>")
                : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                 : QByteArray("<unreadable>"));
    }
    return content;
}

} // namespace RegisterFiles
