/*
 * Checks how a WidgetService prints patient rows: the status cells worked out for a row, the
 * dialog and the counter of printouts, and the text on the page. PrintingService answers the
 * dialog and turns the printer to a PDF file, which pdfText() reads back through the pdftotext
 * program. One service lives through all the tests, so init() resets its answer, its records and
 * the stored counter and picks a new file. The last two tests send their rows through the list
 * document's requestPrint signal instead of calling the service directly.
 */
#include "service/widgetservice.h"
#include "servicestore.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers the print dialog instead of the user and sends whatever is
// printed to a PDF file, so that the printout can be read back.
class PrintingService : public WidgetService {
public:
    bool accept = false;
    int dialogs = 0;
    QString dialogTitle;
    QString pdfPath;
    int resolution = 0;

    using WidgetService::listRoot;

protected:
    bool runPrintDialog(QPrinter *printer, const QString &title) override
    {
        ++dialogs;
        dialogTitle = title;
        // Read before the printer is switched to PDF, so it is the resolution the service gave the
        // printer.
        resolution = printer->resolution();
        // The PDF output is set whatever the answer, so a service that printed after a rejection
        // would leave a file for dialogAndCounter() to find.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
        return accept;
    }
};

QVariantMap record(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto &value : values)
        map.insert(value.first, value.second);
    return map;
}

const QString day = QStringLiteral("2014-03-05");

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void stepStatusTexts_data();
    void stepStatusTexts();
    void dialogAndCounter_data();
    void dialogAndCounter();
    void printoutHoldsEveryRowAsTyped();
    void rowsFromTheListDocumentPrint();
    void storedPatientsPrintFromTheList();

private:
    QString pdfText() const;

    QTemporaryDir dir;
    PrintingService *service = nullptr;
};

void TestPrint::initTestCase()
{
    QVERIFY(dir.isValid());
    // A failure here ends the run before the first test, since the printouts could not be read
    // without the program.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    // The small dialog font of the desktop the widget was made for, so that
    // every cell of the printout fits on one line and can be read back.
    QApplication::setFont(QFont(QStringLiteral("Arial"), 7));
    service = new PrintingService;
}

void TestPrint::cleanupTestCase()
{
    delete service;
}

void TestPrint::init()
{
    serviceStore().remove(QStringLiteral("PrinterCounter"));
    service->accept = false;
    service->dialogs = 0;
    service->dialogTitle.clear();
    // The data tag keeps the rows of one test apart, as in dialogAndCounter-rejected.pdf. A test
    // without rows has no tag, and its file name ends in a bare dash:
    // storedPatientsPrintFromTheList-.pdf.
    service->pdfPath = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
        + QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    QFile::remove(service->pdfPath);
}

// The cells stand for test, rdv1, confirmation, rdv2 and rdv3, in that order. They are filled from
// the left until a step is unanswered, which gives "?", or a no to rdv1 or confirmation ends the
// course; the cells after it stay empty. A no to test does not end it but leads to rdv1, while a
// yes skips rdv1 with "-" and goes on to confirmation.
void TestPrint::stepStatusTexts_data()
{
    QTest::addColumn<QVariant>("row");
    QTest::addColumn<QStringList>("cells");

    const QString d = day;
    QTest::newRow("test unanswered")
        << QVariant(QVariantMap()) << QStringList { "?", "", "", "", "" };
    QTest::newRow("test yes, confirmation unanswered") << QVariant(
        record({ { "test", 1 }, { "test_date", d } })) << QStringList { "Oui", "-", "?", "", "" };
    QTest::newRow("test no, rdv1 unanswered")
        << QVariant(record({ { "test", 0 }, { "test_date", d } }))
        << QStringList { "Non", "?", "", "", "" };
    QTest::newRow("test no, rdv1 no")
        << QVariant(record({ { "test", 0 }, { "test_date", d }, { "rdv1", 0 }, { "date1", d } }))
        << QStringList { "Non", "Non", "", "", "" };
    QTest::newRow("test no, rdv1 yes, confirmation no")
        << QVariant(record({ { "test", 0 }, { "test_date", d }, { "rdv1", 1 }, { "date1", d },
               { "confirmation", 0 }, { "confirmation_date", d } }))
        << QStringList { "Non", "Oui", "Non", "", "" };
    QTest::newRow("test yes, confirmation yes, rdv2 unanswered") << QVariant(
        record({ { "test", 1 }, { "test_date", d }, { "confirmation", 1 },
            { "confirmation_date", d } })) << QStringList { "Oui", "-", "Oui", "?", "" };
    QTest::newRow("test yes, confirmation yes, rdv2 yes, rdv3 no") << QVariant(
        record({ { "test", 1 }, { "test_date", d }, { "confirmation", 1 },
            { "confirmation_date", d }, { "rdv2", 1 }, { "date2", d }, { "rdv3", 0 },
            { "date3", d } })) << QStringList { "Oui", "-", "Oui", "Oui", "Non" };
    const QVariantMap allYes = record({ { "test", 1 }, { "test_date", d }, { "rdv1", 1 },
        { "date1", d }, { "confirmation", 1 }, { "confirmation_date", d }, { "rdv2", 1 },
        { "date2", d }, { "rdv3", 1 }, { "date3", d } });
    QTest::newRow("all answered yes")
        << QVariant(allYes) << QStringList { "Oui", "-", "Oui", "Oui", "Oui" };

    // A copy of allYes with one flag changed; the same cells are expected, as rdv1 counts after a
    // no to test.
    QVariantMap rdv1No = allYes;
    rdv1No["rdv1"] = 0;
    QTest::newRow("after a yes to test the rdv1 answer plays no part")
        << QVariant(rdv1No) << QStringList { "Oui", "-", "Oui", "Oui", "Oui" };

    // How a flag reads: any positive number, also as text or boolean, is yes.
    const struct {
        const char *tag;
        QVariant flag;
        const char *cell;
    } flags[] = {
        { "flag text \"1\"", QVariant(QStringLiteral("1")), "Oui" },
        { "flag true", QVariant(true), "Oui" },
        { "flag 0.5", QVariant(0.5), "Oui" },
        { "flag 0", QVariant(0), "Non" },
        { "flag -1", QVariant(-1), "Non" },
        { "flag false", QVariant(false), "Non" },
        { "flag text that is no number", QVariant(QStringLiteral("oui")), "Non" },
        { "flag null", QVariant::fromValue(nullptr), "Non" },
    };
    // The first cell settles the others: with no further keys in the row, a yes stops at
    // confirmation and a no at rdv1.
    for (const auto &f : flags) {
        const QString cell = QString::fromLatin1(f.cell);
        QTest::newRow(f.tag) << QVariant(record({ { "test", f.flag }, { "test_date", d } }))
                             << (cell == QLatin1String("Oui")
                                        ? QStringList { cell, "-", "?", "", "" }
                                        : QStringList { cell, "?", "", "", "" });
    }

    // The date decides whether a step is answered, before the flag.
    QTest::newRow("yes flag with an empty date")
        << QVariant(record({ { "test", 1 }, { "test_date", "" } }))
        << QStringList { "?", "", "", "", "" };
    QTest::newRow("yes flag with a null date")
        << QVariant(record({ { "test", 1 }, { "test_date", QVariant::fromValue(nullptr) } }))
        << QStringList { "?", "", "", "", "" };
    // The flag says yes but the date is empty, so confirmation reads as unanswered and the row
    // ends there.
    QTest::newRow("later yes flag with an empty date") << QVariant(record(
        { { "test", 1 }, { "test_date", d }, { "confirmation", 1 }, { "confirmation_date", "" } }))
                                                       << QStringList { "Oui", "-", "?", "", "" };
    // toMap() turns a text into an empty map, so the row reads like one without answers.
    QTest::newRow("row that is no map")
        << QVariant(QStringLiteral("Dupont")) << QStringList { "?", "", "", "", "" };
}

void TestPrint::stepStatusTexts()
{
    QFETCH(QVariant, row);
    QFETCH(QStringList, cells);
    QCOMPARE(service->stepStatusTexts(row.toMap()), cells);
}

void TestPrint::dialogAndCounter_data()
{
    QTest::addColumn<QVariant>("list");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("dialogs");
    // An invalid variant, called none below, stands for a key that is not in the store; the same
    // holds for the stored column.
    QTest::addColumn<QVariant>("counter");
    QTest::addColumn<bool>("printed");

    const QVariantList rows { record({ { "name", "Martin" } }) };
    const QVariant none;
    // The dialog would be accepted, yet it is not shown: a map fails as a list before anything is
    // asked, counted or printed.
    QTest::newRow("a single map is no list")
        << QVariant(record({ { "name", "Martin" } })) << true << none << 0 << none << false;
    QTest::newRow("rejected") << QVariant(rows) << false << QVariant(5) << 1 << QVariant(5)
                              << false;
    QTest::newRow("rejected without counter")
        << QVariant(rows) << false << none << 1 << none << false;
    QTest::newRow("accepted, counter missing")
        << QVariant(rows) << true << none << 1 << QVariant(1) << true;
    QTest::newRow("accepted, counter 5")
        << QVariant(rows) << true << QVariant(5) << 1 << QVariant(6) << true;
    QTest::newRow("accepted, counter is text")
        << QVariant(rows) << true << QVariant(QStringLiteral("beaucoup")) << 1 << QVariant(1)
        << true;
    QTest::newRow("empty list still asks")
        << QVariant(QVariantList()) << true << none << 1 << QVariant(1) << true;
}

void TestPrint::dialogAndCounter()
{
    QFETCH(QVariant, list);
    QFETCH(bool, accept);
    QFETCH(QVariant, stored);
    QFETCH(int, dialogs);
    QFETCH(QVariant, counter);
    QFETCH(bool, printed);

    if (stored.isValid())
        serviceStore().setValue(QStringLiteral("PrinterCounter"), stored);
    service->accept = accept;

    service->requestPrint(QStringLiteral("Liste de tous les patients"), list);

    QCOMPARE(service->dialogs, dialogs);
    if (dialogs)
        QCOMPARE(service->dialogTitle, QStringLiteral("Liste de tous les patients"));
    const QVariant now = serviceStore().value(QStringLiteral("PrinterCounter"));
    // Compared before the numbers, because toInt() of a missing counter gives 0 and would hide
    // that the key is absent.
    QCOMPARE(now.isValid(), counter.isValid());
    if (counter.isValid())
        QCOMPARE(now.toInt(), counter.toInt());
    // The size of a file that does not exist is 0, so one check covers a missing and an empty
    // printout.
    QCOMPARE(QFileInfo(service->pdfPath).size() > 0, printed);
}

QString TestPrint::pdfText() const
{
    QProcess pdftotext;
    // -raw keeps the text in the order of the page content, and the closing dash sends it to
    // standard output instead of a file.
    pdftotext.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), service->pdfPath,
            QStringLiteral("-") });
    // A program that does not start, takes over 30 seconds or fails gives an empty string, which
    // the callers then report as missing text.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QString();
    // Compatibility forms undo the ligatures ("fi") that the layout made.
    return QString::fromUtf8(pdftotext.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

void TestPrint::printoutHoldsEveryRowAsTyped()
{
    const QString d = day;
    // The names, the title and a telephone hold tags or an entity, which would vanish or change if
    // they were put into rich text unescaped. The last row is no map and still takes a line.
    const QVariantList rows {
        record({ { "name", "Dupont <Jean>" }, { "created_format", "05/03/2014" },
            { "phone", "06 11 22 33 44" }, { "test", 1 }, { "test_date", d }, { "confirmation", 1 },
            { "confirmation_date", d } }),
        record({ { "name", "A & B" }, { "created_format", "06/03/2014" }, { "phone", "<tel>" },
            { "test", 0 }, { "test_date", d } }),
        record({ { "name", "<b>Gras</b> &amp;" }, { "created_format", "07/03/2014" },
            { "phone", "" } }),
        QVariant(QStringLiteral("no map")),
    };
    service->accept = true;
    const QString title = QStringLiteral("Liste <des> patients & co");
    // The clock may pass to the next minute during the print, so the time is taken on both sides
    // and either may match below.
    const QDateTime before = QDateTime::currentDateTime();
    service->requestPrint(title, rows);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(service->dialogs, 1);
    QCOMPARE(service->dialogTitle, title);
    QCOMPARE(service->resolution, QPrinter(QPrinter::ScreenResolution).resolution());

    // In content order every paragraph and every table row is one line.
    const QString text = pdfText();
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto hasLine = [&lines, &text](const QString &expected) {
        if (lines.contains(expected))
            return true;
        qWarning("line not found: %s\nin:\n%s", qPrintable(expected), qPrintable(text));
        return false;
    };

    QVERIFY(hasLine(QStringLiteral("Dravik Orlimo")));
    QVERIFY(hasLine(title));
    QVERIFY(hasLine(QStringLiteral(
        "Nom du patient Date 1er RDV Téléphone Tests Bilan 1 Allergie Prise Bilan 2")));

    // Name, date, telephone, then the non-empty cells, all as typed.
    QVERIFY(hasLine(QStringLiteral("Dupont <Jean> 05/03/2014 06 11 22 33 44 Oui - Oui ?")));
    QVERIFY(hasLine(QStringLiteral("A & B 06/03/2014 <tel> Non ?")));
    // The telephone is empty, so the "?" of the unanswered test follows the date directly.
    QVERIFY(hasLine(QStringLiteral("<b>Gras</b> &amp; 07/03/2014 ?")));
    // From the row that is no map: name, date and telephone are empty, and the test cell is all
    // that is left.
    QVERIFY(hasLine(QStringLiteral("?")));

    const QStringList legend { QStringLiteral("Tests : Tests cutanés"),
        QStringLiteral("Bilan 1 : RDV bilan allergologique"),
        QStringLiteral("Allergie : Allergie confirmée"), QStringLiteral("Prise : RDV 1ère prise"),
        QStringLiteral("Bilan 2 : RDV bilan fin de saison") };
    // -1 when the legend is missing; the check on the next line stops the test before mid() uses
    // it.
    const int legendStart = lines.indexOf(legend.first());
    QVERIFY(hasLine(legend.first()));
    QCOMPARE(lines.mid(legendStart, legend.size()), legend);
    QVERIFY(!text.contains(QStringLiteral(": Nom du patient")));

    // The print time in the system's own day and month names, the hour
    // without and the minutes with a leading zero.
    const QLocale locale = QLocale::system();
    const QString format = QStringLiteral("dddd d MMMM yyyy à h:mm");
    const QString printedAt = QStringLiteral("Imprimé le ");
    // The first look is silent, so a missing line is reported once, by hasLine(), with the whole
    // text.
    QVERIFY(lines.contains(printedAt + locale.toString(before, format))
        || hasLine(printedAt + locale.toString(after, format)));
}

void TestPrint::rowsFromTheListDocumentPrint()
{
    // The rows travel as the list document hands them over: a script array
    // of script objects through its requestPrint signal.
    service->accept = true;
    QQuickItem *list = service->listRoot();
    // Evaluated in the document's own context with the document as scope, so that requestPrint()
    // resolves to its signal.
    QQmlExpression emitPrint(qmlContext(list), list,
        QStringLiteral("requestPrint('Liste des patients en attente', "
                       "[{ name: 'Durand', created_format: '01/02/2014', phone: '0102', "
                       "test: 0, test_date: '2014-02-01', rdv1: 1, date1: null }])"));
    emitPrint.evaluate();
    QVERIFY(!emitPrint.hasError());
    QCOMPARE(service->dialogs, 1);
    QCOMPARE(service->dialogTitle, QStringLiteral("Liste des patients en attente"));
    const QString text = pdfText();
    // rdv1 has a yes flag but a null date, so the cell after Non is "?".
    QVERIFY2(text.split(QLatin1Char('\n')).contains(QStringLiteral("Durand 01/02/2014 0102 Non ?")),
        qPrintable(text));

    // A script object that is no array prints nothing.
    QQmlExpression emitMap(qmlContext(list), list,
        QStringLiteral("requestPrint('Liste des patients en attente', { name: 'Durand' })"));
    emitMap.evaluate();
    QVERIFY(!emitMap.hasError());
    QCOMPARE(service->dialogs, 1);
}

void TestPrint::storedPatientsPrintFromTheList()
{
    // What the print bar hands over after a load from the store: the rows of
    // the local database as the list document keeps them.
    service->accept = true;
    QQuickItem *list = service->listRoot();
    // refresh() has to come between the other two calls: it reads the inserted row into
    // printModel, which requestPrint() then hands over. The stored date 2014-03-05 comes out as
    // 05/03/2014.
    QQmlExpression load(qmlContext(list), list,
        QStringLiteral("Bdd.insert({ name: 'Petit <Paul>', phone: '0203', created: '2014-03-05', "
                       "test: 1, test_date: '2014-03-06' }); "
                       "refresh(); "
                       "requestPrint('Liste des patients en attente', printModel)"));
    load.evaluate();
    QVERIFY2(!load.hasError(), qPrintable(load.error().toString()));
    QCOMPARE(service->dialogs, 1);
    const QString text = pdfText();
    QVERIFY2(text.split(QLatin1Char('\n'))
                 .contains(QStringLiteral("Petit <Paul> 05/03/2014 0203 Oui - ?")),
        qPrintable(text));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
