/*
 * Decides from the first argument whether the main view is shown.
 */
#include "startupargument.h"

bool StartupArgument::showsMainView(const QStringList &arguments)
{
    return !(arguments.size() >= 2 && arguments.at(1) == QLatin1String("startup"));
}
