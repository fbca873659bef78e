#include "registerfolder.h"

#include <QFileInfo>

RegisterFolder::RegisterFolder(const QString &path, QObject *parent)
    : QObject(parent)
    , path(path)
{
}

bool RegisterFolder::writable() const
{
    // Asked afresh every time: the doctor may have changed the rights since.
    QFileInfo folder(path);
    folder.setCaching(false);
    return folder.isDir() && folder.isWritable();
}
