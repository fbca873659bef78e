#include "pathtext.h"

#include <QDir>

namespace {

const QChar wordJoiner(0x2060); // no break here
const QChar breakHere(0x200B); // zero-width space: a break may come here
const QChar space(0x00A0); // a blank that no line ends at

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

QString PathText::unbroken(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    QString shown;
    shown.reserve(native.size() * 2);
    bool firstSeparatorSeen = false;
    for (int i = 0; i < native.size(); ++i) {
        const QChar c = native.at(i);
        shown += c == QLatin1Char(' ') ? space : c;
        if (i + 1 == native.size())
            break;
        // A surrogate pair, or a letter with its accent, is one character.
        if (c.isHighSurrogate() || native.at(i + 1).isMark())
            continue;
        const bool breakable
            = isSeparator(c) && firstSeparatorSeen && !isSeparator(native.at(i + 1));
        if (isSeparator(c))
            firstSeparatorSeen = true;
        shown += breakable ? breakHere : wordJoiner;
    }
    return shown;
}

QString PathText::readable(QString text)
{
    return text.remove(wordJoiner).remove(breakHere).replace(space, QLatin1Char(' '));
}
