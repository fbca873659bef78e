#pragma once

#include <QString>

struct stat;

// Folders, and the files in them, that only the current user may enter, list
// or write.
namespace PrivateFolder {

// Creates the folder with its parents when missing and takes every right of
// the group and of others away from it, also from one made earlier; false
// when either step fails.
bool make(const QString &path);

// What keeps a path from being the user's own. Unreachable leaves the
// system's cause in errno.
enum Fault { NoFault, Unreachable, SymbolicLink, WrongKind, OtherOwner, OpenToOthers };
enum Kind { Folder, File };

// A folder must be a folder itself (not a link to one), the user's and mode
// 0700; a file must be a regular file of the user's. The path is looked at
// without following a final symbolic link.
Fault check(const QString &path, Kind kind);
Fault check(const struct stat &info, Kind kind);

// A private folder, or the one that was refused and why.
struct Place {
    QString path;
    Fault fault = NoFault;
    int error = 0;
};

// The user's private temporary folder: the runtime folder when the system
// gives one that passes the check, otherwise a folder of our own in the
// temporary folder, made 0700 and refused when it is not private. Worked out
// once per process.
Place temporary();
// The same rule on the given runtime and temporary folders.
Place temporaryIn(const QString &runtimeLocation, const QString &tempPath);

} // namespace PrivateFolder
