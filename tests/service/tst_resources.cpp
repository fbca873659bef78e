/*
 * Compares the compiled resource collection with two tables in both directions: the listed
 * addresses must open, and the project's directories must hold no file beyond the listed ones. The
 * tables feed the data functions row by row, while allAddresses() joins them for the tests that
 * look at the whole collection at once. One test reads resources.qrc from the source tree as XML,
 * because it is about how entries are declared and not about what they contain. The tests do not
 * depend on one another; the one that changes the default locale puts it back itself.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The name is the bare file name below :/images/, and the size is that of the decoded picture in
// pixels, compared exactly.
struct Picture {
    const char *name;
    QSize size;
};

// A picture added to or dropped from the collection must change here too, since the tree test and
// the count in resources.qrc compare complete lists. The extension carries meaning: ".jpg" selects
// the JPEG expectations in pictures(), any other name is expected to be a PNG with an alpha
// channel.
const Picture pictureTable[] = {
    { "add.png", { 18, 18 } },
    { "back.png", { 20, 20 } },
    { "calendar.png", { 23, 23 } },
    { "contact-button.png", { 16, 16 } },
    { "counter-big.png", { 32, 32 } },
    { "counter-tiny.png", { 18, 18 } },
    { "cross.png", { 16, 16 } },
    { "female-big.png", { 20, 20 } },
    { "female.png", { 20, 20 } },
    { "logo-dravik.jpg", { 74, 28 } },
    { "loop.png", { 21, 22 } },
    { "male-big.png", { 20, 20 } },
    { "male.png", { 20, 20 } },
    { "next-grey.png", { 10, 10 } },
    { "next.png", { 10, 10 } },
    { "next-white.png", { 10, 10 } },
    { "no-white.png", { 16, 16 } },
    { "yes-white.png", { 16, 16 } },
    { "phone.png", { 20, 21 } },
    { "printer.png", { 24, 24 } },
    { "sms-border.png", { 87, 25 } },
    { "tab-button.png", { 18, 18 } },
    { "table.png", { 16, 16 } },
    { "tiny-tick.png", { 8, 6 } },
    { "trash.png", { 21, 25 } },
    { "tray.png", { 128, 128 } },
};

// Full addresses, unlike the bare names of pictureTable, so allAddresses() takes them as they are.
const char *const documentAndScriptTable[] = {
    ":/qml/main.qml",
    ":/qml/Container.qml",
    ":/qml/Autocomplete.qml",
    ":/qml/PatientsResults.qml",
    ":/qml/PatientsItem.qml",
    ":/qml/Detail.qml",
    ":/qml/FailureNote.qml",
    ":/qml/NameStatus.qml",
    ":/qml/Question.qml",
    ":/qml/StepButton.qml",
    ":/qml/ActionButton.qml",
    ":/qml/SMSSend.qml",
    ":/qml/ListPopup.qml",
    ":/qml/TabPopup.qml",
    ":/qml/PatientTableRow.qml",
    ":/qml/ButtonSMS.qml",
    ":/qml/ContactPopup.qml",
    ":/qml/PopupContainer.qml",
    ":/js/Bdd.js",
    ":/js/ListLogic.js",
    ":/js/AutocompleteLogic.js",
};

// Every address of the collection, documents, scripts and pictures alike.
QStringList allAddresses()
{
    // The result follows the order of the tables and is not sorted; a caller that compares it with
    // a directory listing has to sort it first.
    QStringList addresses;
    for (const char *address : documentAndScriptTable)
        addresses << QString::fromLatin1(address);
    for (const Picture &picture : pictureTable)
        addresses << QStringLiteral(":/images/") + QString::fromLatin1(picture.name);
    return addresses;
}

} // namespace

// Every address the service and the documents use must resolve inside the
// compiled resource collection, with each picture at the size the views lay
// it out at.
class TestResources : public QObject {
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void documentsAndScripts_data();
    void documentsAndScripts();
    void treeHoldsTheListedFilesOnly_data();
    void treeHoldsTheListedFilesOnly();
    void collectionIsOnePrefixWithoutLanguage();
    void addressesIgnoreTheLanguage_data();
    void addressesIgnoreTheLanguage();
};

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    for (const Picture &picture : pictureTable)
        QTest::newRow(picture.name) << QString::fromLatin1(picture.name) << picture.size;
}

void TestResources::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    // Decides two expectations below, the format and the alpha channel. JPEG cannot store
    // transparency, so the logo must decode without an alpha channel and the PNG files with one.
    const bool jpeg = name.endsWith(QLatin1String(".jpg"));
    QImageReader reader(QStringLiteral(":/images/") + name);
    // The format comes from the contents, so a PNG saved under the logo's
    // name, or a logo the JPEG plug-in cannot read, fails here.
    QCOMPARE(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
    // Comes after the format check because a reader that has already delivered its picture may
    // report an empty format.
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), !jpeg);

    // A picture of one flat colour is a placeholder, not artwork.
    QSet<QRgb> colours;
    // Both loops stop at the second distinct colour, so an ordinary picture costs a few pixels and
    // only a flat one is scanned to the end. The values include alpha, so two pixels that differ
    // in transparency alone count as two colours.
    for (int y = 0; y < image.height() && colours.size() < 2; ++y)
        for (int x = 0; x < image.width() && colours.size() < 2; ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 1);
}

void TestResources::documentsAndScripts_data()
{
    QTest::addColumn<QString>("address");
    for (const char *address : documentAndScriptTable)
        QTest::newRow(address) << QString::fromLatin1(address);
}

void TestResources::documentsAndScripts()
{
    QFETCH(QString, address);
    QVERIFY(QFile::exists(address));
    QFile file(address);
    QVERIFY(file.open(QIODevice::ReadOnly));
}

// Qt registers resources of its own beside ours, so the root cannot be listed
// as a whole; each of our directories must hold exactly the listed files.
void TestResources::treeHoldsTheListedFilesOnly_data()
{
    QTest::addColumn<QString>("directory");
    QTest::newRow("qml") << QStringLiteral(":/qml");
    QTest::newRow("js") << QStringLiteral(":/js");
    QTest::newRow("images") << QStringLiteral(":/images");
}

void TestResources::treeHoldsTheListedFilesOnly()
{
    QFETCH(QString, directory);

    QStringList expected;
    for (const QString &address : allAddresses()) {
        // The slash is part of the match, so only a whole directory name counts. For ":/js", four
        // characters long, ":/js/Bdd.js" is cut from position 5 and leaves "Bdd.js".
        if (address.startsWith(directory + QLatin1Char('/')))
            expected << address.mid(directory.size() + 1);
    }
    // QDir::Name on its own is case-sensitive and ignores the locale, as this sort is, so both
    // lists share one order: "next-grey.png" and "next-white.png" come before "next.png", because
    // '-' sorts before '.'.
    expected.sort();
    const QDir dir(directory);
    // Listing files does not descend, so a stray subdirectory would go unnoticed without this
    // check.
    QCOMPARE(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expected);
}

// No prefix or language of its own, so that every address is the one the
// service and the documents name, whatever the user's language.
void TestResources::collectionIsOnePrefixWithoutLanguage()
{
    QFile source(QStringLiteral(TESTS_SOURCE_DIR "/../resources.qrc"));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    QXmlStreamReader xml(&source);
    int groups = 0;
    int files = 0;
    while (!xml.atEnd()) {
        // On malformed XML readNext() returns Invalid and atEnd() turns true, so the loop ends and
        // hasError() below reports the cause.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            ++groups;
            QCOMPARE(
                xml.attributes().value(QLatin1String("prefix")).toString(), QStringLiteral("/"));
            QVERIFY(!xml.attributes().hasAttribute(QLatin1String("lang")));
        } else if (xml.name() == QLatin1String("file")) {
            ++files;
            // An alias would give the file an address other than its path in the source tree.
            QVERIFY(!xml.attributes().hasAttribute(QLatin1String("alias")));
            QVERIFY(!xml.attributes().hasAttribute(QLatin1String("lang")));
        }
    }
    // Checked before the counts, so that a broken document shows the parser's message and not a
    // puzzling number.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(groups, 1);
    // The tables hold 21 documents and scripts and 26 pictures, so 47 file elements are expected.
    QCOMPARE(files, allAddresses().size());
}

void TestResources::addressesIgnoreTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("C") << QLocale::c();
}

void TestResources::addressesIgnoreTheLanguage()
{
    QFETCH(QLocale, locale);

    // A default-constructed QLocale takes the current default, which makes this the value to
    // restore.
    const QLocale before;
    QLocale::setDefault(locale);
    // Misses are collected and compared after the locale is restored. A failing check inside the
    // loop would return at once and leave the foreign locale in force for the following rows.
    QStringList missing;
    for (const QString &address : allAddresses()) {
        if (!QFile::exists(address))
            missing << address;
    }
    QLocale::setDefault(before);
    QCOMPARE(missing, QStringList());
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
