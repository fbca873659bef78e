/*
 * Keeps one autostart entry, either as a registry value or as a desktop file. The constructor sets
 * runKey only on Windows, and the methods that touch the entry branch on that pointer, null
 * meaning the file. Writing goes through command() for the registry, or through desktopExec(),
 * which quotes each item and then escapes the joined line, for the file.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

#ifdef Q_OS_WIN
const char runKeyPath[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
#endif

// Characters that make an Exec item need quotes.
bool needsQuotes(const QString &item)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument has to be written as "", or it would vanish between the blanks of the
    // joined line.
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

QString quoteExecItem(const QString &item, bool forceQuotes)
{
    QString quoted = item;
    // In an Exec value % starts a field code, so a literal one is doubled, with or without quotes:
    // 50% becomes 50%%.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (!forceQuotes && !needsQuotes(item))
        return quoted;
    QString inner;
    inner.reserve(quoted.size() + 2);
    for (const QChar c : quoted) {
        // Inside double quotes these four characters need a backslash before them: a$b becomes
        // "a\$b".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            inner += QLatin1Char('\\');
        inner += c;
    }
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The escapes of a desktop-entry string value, applied after the quoting.
QString escapeDesktopString(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

Autostart::Autostart(const QString &name)
    : name(name)
{
#ifdef Q_OS_WIN
    runKey = new QSettings(QLatin1String(runKeyPath), QSettings::NativeFormat);
#endif
}

Autostart::~Autostart()
{
    delete runKey;
}

QString Autostart::entryPath() const
{
    if (runKey)
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/autostart/") + name + QLatin1String(".desktop");
}

bool Autostart::isPresent() const
{
    // The invalid default tells an absent value from one that exists but is empty.
    if (runKey)
        return runKey->value(name, QVariant()).isValid();
    return QFile::exists(entryPath());
}

void Autostart::write(const QString &program, const QStringList &arguments)
{
    if (runKey) {
        runKey->setValue(name, command(program, arguments));
        return;
    }
    const QString path = entryPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit(), so an existing entry
    // is not left half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QString entry = QLatin1String("[Desktop Entry]\nType=Application\nName=Orlimo\nExec=")
        + desktopExec(program, arguments) + QLatin1Char('\n');
    file.write(entry.toUtf8());
    file.commit();
}

void Autostart::remove()
{
    if (runKey) {
        runKey->remove(name);
        return;
    }
    QFile::remove(entryPath());
}

QString Autostart::command(const QString &program, const QStringList &arguments)
{
    QString result = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    for (const QString &argument : arguments)
        result += QLatin1Char(' ') + argument;
    return result;
}

QString Autostart::desktopExec(const QString &program, const QStringList &arguments)
{
    QStringList items { quoteExecItem(QDir::toNativeSeparators(program), true) };
    for (const QString &argument : arguments)
        items << quoteExecItem(argument, false);
    // Escaping comes last so that it also doubles the backslashes added by the quoting: the
    // argument a$b, quoted as "a\$b", is written as "a\\$b". A reader undoes the two layers in the
    // opposite order.
    return escapeDesktopString(items.join(QLatin1Char(' ')));
}
