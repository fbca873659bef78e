#pragma once

#include <QString>

// A folder that only the current user may enter, list or write.
namespace PrivateFolder {
// Creates the folder with its parents when missing and takes every right of
// the group and of others away from it, also from one made earlier; false
// when either step fails.
bool make(const QString &path);
} // namespace PrivateFolder
