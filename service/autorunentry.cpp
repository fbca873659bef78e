#include "autorunentry.h"

#include "platform/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// The shipped name, not the running executable's: a renamed copy still
// registers the installed program.
#ifdef Q_OS_WIN
const char shippedFileName[] = "DravikOrlimo.exe";
#else
const char shippedFileName[] = "DravikOrlimo";
#endif

} // namespace

AutorunEntry::AutorunEntry()
    : runKey(new Autostart(QStringLiteral("DravikOrlimo")))
{
}

AutorunEntry::~AutorunEntry()
{
    delete runKey;
}

QString AutorunEntry::target()
{
    const QString reference = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
        QStringLiteral("Quentaro SAS/Dravik Orlimo.appref-ms"), QStandardPaths::LocateFile);
    if (!reference.isEmpty())
        return QDir::toNativeSeparators(reference);
    return QDir::toNativeSeparators(
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(shippedFileName));
}

void AutorunEntry::setEnabled(bool on)
{
    if (on)
        runKey->write(target(), { QStringLiteral("startup") });
    else
        runKey->remove();
}

bool AutorunEntry::isEnabled() const
{
    return runKey->isPresent();
}
