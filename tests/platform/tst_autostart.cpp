/*
 * Exercises Autostart on real files below XDG_CONFIG_HOME: where the entry goes, what is written
 * into it, how its presence is judged and what removal leaves alone. Each test starts without an
 * autostart folder, because init() deletes it, and cleanup() restores the variable that one test
 * unsets. The Exec line is checked twice, against the expected text and by parseExec, which undoes
 * the escaping independently of the class, so a mistake in the table's text would show up too.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

// The session's autostart entry: where it lives, what it holds, and that
// removing it touches nothing else.
class TestAutostart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryPathFollowsTheConfigHome_data();
    void entryPathFollowsTheConfigHome();
    void writtenEntryIsADesktopEntry();
    void execQuotesByTheDesktopEntryRules_data();
    void execQuotesByTheDesktopEntryRules();
    void runValueCommand_data();
    void runValueCommand();
    void presentWhateverItHolds_data();
    void presentWhateverItHolds();
    void removingTouchesOnlyTheEntry();

private:
    // Taken before each test; the path test also builds its expected path from it.
    QByteArray savedConfigHome;
};

namespace {

const QString entryName = QStringLiteral("DravikOrlimo");

// Reads the variable at each call, so the result follows the environment of that moment.
QString autostartFolder()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/autostart");
}

// A file that cannot be opened reads as an empty string, just like an empty one, so presence has
// to be checked separately.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Makes the folder first, since init() has removed it. A failed QVERIFY returns from this helper
// only; the caller goes on with the test already marked as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Reads an Exec value back as a launcher does: the string escapes first,
// then the quoting, then the doubled percent signs.
QStringList parseExec(const QString &value)
{
    // First pass, the escapes any string value in a desktop file may hold. Errors in each pass
    // return a list with one bracketed text, which cannot equal the two items the caller expects
    // and shows the reason in the failure message.
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else if (next == QLatin1Char('n'))
                unescaped += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                unescaped += QLatin1Char('\t');
            else if (next == QLatin1Char('r'))
                unescaped += QLatin1Char('\r');
            else if (next == QLatin1Char('\\'))
                unescaped += QLatin1Char('\\');
            else
                return { QStringLiteral("<bad string escape>") };
        } else {
            // A backslash that ends the value also lands here; the second pass then rejects it,
            // inside quotes or out.
            unescaped += c;
        }
    }

    QStringList items;
    QString item;
    // Kept apart from `item` so that an empty pair of quotes counts as an item while the blanks
    // between items do not.
    bool started = false;
    bool quoted = false;
    // Inside quotes a backslash may stand only before one of these four; the backslash, backquote
    // and dollar sign are errors there when they stand bare.
    const QString escapable = QStringLiteral("\"`$\\");
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size()
                && escapable.contains(unescaped.at(i + 1)))
                item += unescaped.at(++i);
            else if (c == QLatin1Char('\\') || c == QLatin1Char('`') || c == QLatin1Char('$'))
                return { QStringLiteral("<unescaped reserved character>") };
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                item += c;
        } else if (c == QLatin1Char(' ')) {
            // Several blanks in a row add no empty items.
            if (started)
                items << item;
            item.clear();
            started = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            started = true;
        } else if (QStringLiteral("\t\n'\\><~|&;$*?#()`").contains(c)) {
            return { QStringLiteral("<reserved character outside quotes>") };
        } else {
            item += c;
            started = true;
        }
    }
    // The value ended inside quotes.
    if (quoted)
        return { QStringLiteral("<open quote>") };
    if (started)
        items << item;
    // Third pass, on finished items: "100%%u" becomes "100%u", while a single percent sign would
    // start a field code that a launcher replaces, so it is refused.
    for (QString &each : items) {
        QString literal;
        for (int i = 0; i < each.size(); ++i) {
            if (each.at(i) != QLatin1Char('%')) {
                literal += each.at(i);
            } else if (i + 1 < each.size() && each.at(i + 1) == QLatin1Char('%')) {
                literal += QLatin1Char('%');
                // Steps over the second sign of the pair, which would otherwise be read as the
                // start of a new one.
                ++i;
            } else {
                return { QStringLiteral("<field code>") };
            }
        }
        each = literal;
    }
    return items;
}

} // namespace

void TestAutostart::init()
{
    savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Removes the whole folder with everything in it, so tests can rely on the entry being absent
    // and on write() having to make the folder.
    QDir(autostartFolder()).removeRecursively();
}

void TestAutostart::cleanup()
{
    // Runs after a failed test as well, so the unset variable does not leak into the next init().
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

void TestAutostart::entryPathFollowsTheConfigHome_data()
{
    QTest::addColumn<bool>("configHomeSet");
    QTest::newRow("XDG_CONFIG_HOME set") << true;
    QTest::newRow("XDG_CONFIG_HOME unset") << false;
}

void TestAutostart::entryPathFollowsTheConfigHome()
{
    QFETCH(bool, configHomeSet);
    QString expected;
    if (configHomeSet) {
        expected = QString::fromLocal8Bit(savedConfigHome)
            + QStringLiteral("/autostart/DravikOrlimo.desktop");
    } else {
        // Without the variable the entry belongs in .config under the home folder, so this row
        // writes there and takes the entry away again at the end.
        qunsetenv("XDG_CONFIG_HOME");
        expected = QDir::homePath() + QStringLiteral("/.config/autostart/DravikOrlimo.desktop");
    }
    // Built after the environment is settled, so the check holds whether the path is worked out
    // now or at a later call.
    Autostart entry(entryName);
    QCOMPARE(entry.entryPath(), expected);

    entry.write(QStringLiteral("/opt/orlimo/DravikOrlimo"), { QStringLiteral("startup") });
    QVERIFY(QFile::exists(expected));
    QVERIFY(entry.isPresent());
    entry.remove();
    QVERIFY(!QFile::exists(expected));
}

void TestAutostart::writtenEntryIsADesktopEntry()
{
    Autostart entry(entryName);
    QVERIFY(!entry.isPresent());
    // Writing also makes the folder, and writing again replaces the entry.
    entry.write(QStringLiteral("/elsewhere/Other"), { QStringLiteral("startup") });
    // A different program from the first write: had the text been appended, the Exec filter below
    // would find two lines.
    entry.write(QStringLiteral("/opt/orlimo/DravikOrlimo"), { QStringLiteral("startup") });

    // Empty parts are skipped because the final line break would leave one, and it would fail the
    // check for an equals sign.
    const QStringList lines
        = readFile(entry.entryPath()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // value(0) yields an empty string when the file had no lines, so the test fails with a message
    // instead of reading out of range.
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=Orlimo")));
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))),
        QStringList { QStringLiteral("Exec=\"/opt/orlimo/DravikOrlimo\" startup") });
    // Every other line is a key of the group: no second group, no stray text.
    for (const QString &line : lines.mid(1))
        QVERIFY2(line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('[')),
            qPrintable(line));
}

void TestAutostart::execQuotesByTheDesktopEntryRules_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain path") << "/opt/orlimo/DravikOrlimo"
                                << "\"/opt/orlimo/DravikOrlimo\" startup";
    QTest::newRow("spaces") << "/home/dr x/Mes programmes/DravikOrlimo"
                            << "\"/home/dr x/Mes programmes/DravikOrlimo\" startup";
    // Two layers of escaping: quoting turns the quote into \" and the string rule then doubles
    // that backslash, so the file holds two backslashes before the quote. parseExec goes back the
    // same way, two to one, then \" to the bare quote.
    QTest::newRow("double quote") << "/tmp/a\"b/DravikOrlimo"
                                  << "\"/tmp/a\\\\\"b/DravikOrlimo\" startup";
    QTest::newRow("dollar") << "/tmp/$HOME/DravikOrlimo"
                            << "\"/tmp/\\\\$HOME/DravikOrlimo\" startup";
    QTest::newRow("backquote") << "/tmp/`id`/DravikOrlimo"
                               << "\"/tmp/\\\\`id\\\\`/DravikOrlimo\" startup";
    // One backslash becomes two by quoting and four by the string rule.
    QTest::newRow("backslash") << "/tmp/a\\b/DravikOrlimo"
                               << "\"/tmp/a\\\\\\\\b/DravikOrlimo\" startup";
    // Doubled rather than given a backslash, since field codes are a matter apart from quoting.
    QTest::newRow("percent") << "/tmp/100%u/DravikOrlimo"
                             << "\"/tmp/100%%u/DravikOrlimo\" startup";
    // Reserved outside quotes only, so inside them both stay as they are.
    QTest::newRow("single quote and semicolon") << "/tmp/l'a;b/DravikOrlimo"
                                                << "\"/tmp/l'a;b/DravikOrlimo\" startup";
    QTest::newRow("accents") << "/home/médecin/DravikOrlimo"
                             << "\"/home/médecin/DravikOrlimo\" startup";
    // Only the string rule applies: the file holds a backslash and the letter n, which keeps Exec
    // on one line.
    QTest::newRow("new line") << "/tmp/a\nb/DravikOrlimo"
                              << "\"/tmp/a\\nb/DravikOrlimo\" startup";
}

void TestAutostart::execQuotesByTheDesktopEntryRules()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);

    const QStringList arguments { QStringLiteral("startup") };
    QCOMPARE(Autostart::desktopExec(program, arguments), exec);
    // However odd the path, a launcher reads back the program and one argument.
    QCOMPARE(parseExec(exec), (QStringList { program, QStringLiteral("startup") }));

    Autostart entry(entryName);
    entry.write(program, arguments);
    // The line breaks on both sides make this a match of the whole line, not of part of a longer
    // one.
    QVERIFY(
        readFile(entry.entryPath()).contains(QStringLiteral("\nExec=") + exec + QLatin1Char('\n')));
}

void TestAutostart::runValueCommand_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command");

    QTest::newRow("one argument") << "/opt/orlimo/DravikOrlimo" << QStringList { "startup" }
                                  << "\"/opt/orlimo/DravikOrlimo\" startup";
    QTest::newRow("spaces stay in one quoted item")
        << "/home/dr x/DravikOrlimo" << QStringList { "startup" }
        << "\"/home/dr x/DravikOrlimo\" startup";
    // With no arguments nothing follows the closing quote, not even a blank.
    QTest::newRow("no argument") << "/opt/DravikOrlimo" << QStringList() << "\"/opt/DravikOrlimo\"";
}

void TestAutostart::runValueCommand()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QCOMPARE(Autostart::command(program, arguments), command);
}

// Presence means that the file exists; its content plays no part, even when it is empty or names
// another program.
void TestAutostart::presentWhateverItHolds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("another program")
        << QByteArray("[Desktop Entry]\nType=Application\nName=X\nExec=/usr/bin/other\n");
    QTest::newRow("no desktop entry at all") << QByteArray("\x01\x02 not an entry");
}

void TestAutostart::presentWhateverItHolds()
{
    QFETCH(QByteArray, content);
    Autostart entry(entryName);
    writeFile(entry.entryPath(), content);
    QVERIFY(entry.isPresent());
    // Reading never rewrites it.
    QCOMPARE(readFile(entry.entryPath()).toUtf8(), content);
    entry.remove();
    QVERIFY(!entry.isPresent());
}

void TestAutostart::removingTouchesOnlyTheEntry()
{
    const QString folder = autostartFolder();
    // Near misses of the entry's name: another program, a longer suffix and another letter case.
    // The last one needs a file system that tells letter cases apart, or it would be the entry
    // itself.
    const QStringList others { folder + QStringLiteral("/DravikPastrel.desktop"),
        folder + QStringLiteral("/DravikOrlimo.desktop.bak"),
        folder + QStringLiteral("/dravikorlimo.desktop") };
    for (const QString &other : others)
        writeFile(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other\n");

    Autostart entry(entryName);
    // Removing an absent entry does nothing.
    entry.remove();
    entry.write(QStringLiteral("/opt/orlimo/DravikOrlimo"), { QStringLiteral("startup") });
    QVERIFY(entry.isPresent());
    entry.remove();
    QVERIFY(!entry.isPresent());
    for (const QString &other : others)
        QVERIFY2(QFile::exists(other), qPrintable(other));
    // The folder made for the entry stays when the entry goes.
    QVERIFY(QDir(folder).exists());
}

QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
