#include "privatefolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateFolder::make(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PrivateFolder::Fault PrivateFolder::check(const struct stat &info, Kind kind)
{
    if (S_ISLNK(info.st_mode))
        return SymbolicLink;
    if (kind == Folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return WrongKind;
    if (info.st_uid != ::geteuid())
        return OtherOwner;
    if (kind == Folder && (info.st_mode & 0777) != 0700)
        return OpenToOthers;
    return NoFault;
}

PrivateFolder::Fault PrivateFolder::check(const QString &path, Kind kind)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Unreachable;
    return check(info, kind);
}

PrivateFolder::Place PrivateFolder::temporaryIn(
    const QString &runtimeLocation, const QString &tempPath)
{
    Place place;
    if (!runtimeLocation.isEmpty() && check(runtimeLocation, Folder) == NoFault) {
        place.path = runtimeLocation;
        return place;
    }
    // Named for the user, so that two accounts never meet in one folder.
    place.path = QDir::cleanPath(
        tempPath + QLatin1String("/DravikOrlimo-") + QString::number(::geteuid()));
    if (::mkdir(QFile::encodeName(place.path).constData(), 0700) != 0 && errno != EEXIST) {
        place.fault = Unreachable;
        place.error = errno;
        return place;
    }
    // Made earlier, by us or by someone else: only one of ours, closed to
    // everyone else, will do.
    place.fault = check(place.path, Folder);
    if (place.fault == Unreachable)
        place.error = errno;
    return place;
}

PrivateFolder::Place PrivateFolder::temporary()
{
    static const Place place = [] {
#ifdef Q_OS_WIN
        Place own;
        own.path = QDir::tempPath();
        return own;
#else
        // Qt checks the runtime folder, and without a good one falls back to
        // a folder of its own in the temporary folder; with no temporary
        // folder that would be one at the root of the file system.
        const QString qtTempPath = QDir::tempPath();
        const QString runtime = qtTempPath.isEmpty()
            ? QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"))
            : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // Qt gives no temporary folder when TMPDIR names one that does not
        // exist; the folder of our own is then reported missing there.
        const QString tempPath = qtTempPath.isEmpty()
            ? QDir::cleanPath(QFile::decodeName(qgetenv("TMPDIR")))
            : qtTempPath;
        return temporaryIn(runtime, tempPath);
#endif
    }();
    return place;
}
