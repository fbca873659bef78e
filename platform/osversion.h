#pragma once

#include <QString>
#include <QSysInfo>

// The Windows version as Qt reports it; on any other system no Windows
// version (QSysInfo::WV_None, 0).
namespace OsVersion {
QSysInfo::WinVersion windowsVersion();

// The readable name stored beside the raw value, "Unknown version" for
// anything the table does not list.
QString readableName(int version);
} // namespace OsVersion
