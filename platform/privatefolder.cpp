#include "privatefolder.h"

#include <QDir>
#include <QFile>

bool PrivateFolder::make(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
