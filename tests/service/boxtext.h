#pragma once

#include <QFont>
#include <QRegularExpression>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

// A box's text as the doctor reads it: without the invisible marks that keep
// a path whole.
inline QString readText(QString text)
{
    return text.remove(QChar(0x2060))
        .remove(QChar(0x200B))
        .replace(QChar(0x00A0), QLatin1Char(' '));
}

// Where `shown`, wrapped in `font` at `width` pixels as a box's label wraps
// it, breaks `path` other than after one of its separators (the first one
// excepted); empty when it never does.
inline QString pathBreakFault(
    const QString &shown, const QString &path, const QFont &font, int width)
{
    const QString read = readText(shown);
    const int start = read.indexOf(path);
    if (start < 0)
        return QStringLiteral("the path is not in the text");
    const int firstSeparator = path.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));

    // A label breaks its lines where the text does.
    QString laid = shown;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << readText(shown.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();

    int at = 0; // in the text as read
    for (int i = 0; i + 1 < lines.size(); ++i) {
        at += lines.at(i).size();
        const int inPath = at - start;
        if (inPath <= 0 || inPath >= path.size())
            continue;
        const QChar before = path.at(inPath - 1);
        const bool separator = before == QLatin1Char('/') || before == QLatin1Char('\\');
        if (!separator || inPath - 1 == firstSeparator)
            return QStringLiteral("at %1 px: \"%2\" | \"%3\"")
                .arg(width)
                .arg(lines.at(i), lines.at(i + 1));
    }
    return QString();
}
