#pragma once

#include <QString>

// A path as a box shows it: in the system's notation, and kept whole when the
// box wraps its text, which may break it only after one of its own
// separators, never after the first (a line ending in a lone "/" would look
// like the whole path), nor at a blank or a hyphen of its names.
namespace PathText {

QString unbroken(const QString &path);
// A text that may hold such paths, as the program's output gives it.
QString readable(QString text);

} // namespace PathText
