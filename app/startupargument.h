#pragma once

#include <QStringList>

// The one argument the program knows: "startup" (exactly, as the first
// argument) keeps the main view hidden at start.
namespace StartupArgument {
bool showsMainView(const QStringList &arguments);
}
