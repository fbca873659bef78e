#pragma once

#include <QObject>
#include <QString>

// Tells the documents whether the folder that holds the patient register may
// be written: SQLite writes its journal there, so a register refused as read
// only may need its folder made writable rather than its file.
class RegisterFolder : public QObject {
    Q_OBJECT
public:
    RegisterFolder(const QString &path, QObject *parent);

    Q_INVOKABLE bool writable() const;

private:
    QString path;
};
