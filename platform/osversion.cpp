#include "osversion.h"

QSysInfo::WinVersion OsVersion::windowsVersion()
{
    return QSysInfo::windowsVersion();
}

QString OsVersion::readableName(int version)
{
    switch (version) {
    case QSysInfo::WV_NT:
        return QStringLiteral("NT (4.0)");
    case QSysInfo::WV_2000:
        return QStringLiteral("2000 (5.0)");
    case QSysInfo::WV_XP:
        return QStringLiteral("XP (5.1)");
    case QSysInfo::WV_2003:
        return QStringLiteral("Server 2003, Server 2003 R2, Home Server, XP Pro x64 (5.2)");
    case QSysInfo::WV_VISTA:
        return QStringLiteral("Vista, Server 2008 (6.0)");
    case QSysInfo::WV_WINDOWS7:
        return QStringLiteral("7, Server 2008 R2 (6.1)");
    case QSysInfo::WV_WINDOWS8:
        return QStringLiteral("8 (6.2)");
    case QSysInfo::WV_WINDOWS8_1:
        return QStringLiteral("8.1 (6.3)");
    case QSysInfo::WV_CE:
        return QStringLiteral("CE");
    case QSysInfo::WV_CENET:
        return QStringLiteral("CE .NET");
    case QSysInfo::WV_CE_5:
        return QStringLiteral("CE 5.x");
    case QSysInfo::WV_CE_6:
        return QStringLiteral("CE 6.x");
    default:
        return QStringLiteral("Unknown version");
    }
}
