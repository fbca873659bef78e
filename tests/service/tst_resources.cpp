#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtTest>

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
};

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    const QList<QPair<const char *, QSize>> pictures = {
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
    for (const auto &picture : pictures)
        QTest::newRow(picture.first) << QString::fromLatin1(picture.first) << picture.second;
}

void TestResources::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    const bool jpeg = name.endsWith(QLatin1String(".jpg"));
    QImageReader reader(QStringLiteral(":/images/") + name);
    // The format comes from the contents, so a PNG saved under the logo's
    // name, or a logo the JPEG plug-in cannot read, fails here.
    QCOMPARE(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), !jpeg);

    // A picture of one flat colour is a placeholder, not artwork.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y)
        for (int x = 0; x < image.width() && colours.size() < 2; ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 1);
}

void TestResources::documentsAndScripts_data()
{
    QTest::addColumn<QString>("address");
    const char *const addresses[] = {
        ":/qml/main.qml",
        ":/qml/Container.qml",
        ":/qml/Autocomplete.qml",
        ":/qml/PatientsResults.qml",
        ":/qml/PatientsItem.qml",
        ":/qml/Detail.qml",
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
    for (const char *address : addresses)
        QTest::newRow(address) << QString::fromLatin1(address);
}

void TestResources::documentsAndScripts()
{
    QFETCH(QString, address);
    QVERIFY(QFile::exists(address));
    QFile file(address);
    QVERIFY(file.open(QIODevice::ReadOnly));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
