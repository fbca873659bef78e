#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// What another account, or an accident, may leave at a path where the guard
// wants a file or a folder of its own.
namespace Plant {

enum Kind {
    Nothing,
    File,
    Folder,
    FolderOpenToOthers,
    ForeignFile,
    ForeignFolder,
    LinkToNothing,
    LinkToFile,
    LinkToFolder,
    Pipe,
};

// Stands for another user.
constexpr uid_t otherAccount = 65534;

// Only root may give a file to another account.
inline bool possible(Kind kind)
{
    return (kind != ForeignFile && kind != ForeignFolder) || ::geteuid() == 0;
}

// Puts it at the path; a link points at the target, which LinkToFile fills
// with "kept" and LinkToFolder makes a private folder. False when it could not.
inline bool at(Kind kind, const QString &path, const QString &target = QString())
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray pointee = QFile::encodeName(target);
    auto write = [](const QString &file) {
        QFile content(file);
        return content.open(QIODevice::WriteOnly) && content.write("kept") == 4;
    };
    switch (kind) {
    case Nothing:
        return true;
    case File:
        return write(path);
    case Folder:
        return ::mkdir(name.constData(), 0700) == 0;
    case FolderOpenToOthers:
        return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), 0755) == 0;
    case ForeignFile:
        return write(path) && ::chown(name.constData(), otherAccount, otherAccount) == 0;
    case ForeignFolder:
        return ::mkdir(name.constData(), 0700) == 0
            && ::chown(name.constData(), otherAccount, otherAccount) == 0;
    case LinkToNothing:
        return ::symlink(pointee.constData(), name.constData()) == 0;
    case LinkToFile:
        return write(target) && ::symlink(pointee.constData(), name.constData()) == 0;
    case LinkToFolder:
        return ::mkdir(pointee.constData(), 0700) == 0
            && ::symlink(pointee.constData(), name.constData()) == 0;
    case Pipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    }
    return false;
}

} // namespace Plant

Q_DECLARE_METATYPE(Plant::Kind)
