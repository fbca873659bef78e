/*
 * Prints a list of patients as an HTML table with a legend below it. requestPrint turns the list
 * handed over by a document into rows, asks stepStatusTexts for the five step cells of each, and
 * lays the result out in a QTextDocument. Nothing is printed or counted unless the print dialog is
 * accepted.
 */
#include "widgetservice.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QVector>

namespace {

// The short heading stands at the top of the table; the legend explains it in the list underneath.
struct Column {
    QString heading;
    QString legend;
};

// The step columns come from the fourth on; the first three hold the
// patient's name, first-appointment date and telephone.
constexpr int firstStepColumn = 3;

} // namespace

void WidgetService::requestPrint(QString title, QVariant list)
{
    // The list may arrive as a script value, which must be unwrapped before it is tested and read
    // as a list. Anything that is no list ends the request without a dialog.
    const QVariant rowsValue = plainValue(list);
    if (!rowsValue.canConvert(QVariant::List))
        return;
    const QVariantList rows = rowsValue.toList();

    // The order is tied to the cells written below: three patient fields, then the five texts in
    // the order stepStatusTexts returns them. A column added here needs a cell there, or headings
    // and cells no longer line up.
    const QVector<Column> columns {
        { tr("Nom du patient"), tr("Nom du patient") },
        { tr("Date 1er RDV"), tr("Date 1er RDV") },
        { tr("Téléphone"), tr("Téléphone") },
        { tr("Tests"), tr("Tests cutanés") },
        { tr("Bilan 1"), tr("RDV bilan allergologique") },
        { tr("Allergie"), tr("Allergie confirmée") },
        { tr("Prise"), tr("RDV 1ère prise") },
        { tr("Bilan 2"), tr("RDV bilan fin de saison") },
    };

    // Everything typed by the user is escaped so that it prints exactly as
    // typed and cannot change the markup around it.
    const QString safeTitle = title.toHtmlEscaped();

    QString html;
    html += QStringLiteral("<head><title>");
    html += safeTitle;
    html += QStringLiteral("</title></head><body style=\"width: 100%;\"><h1 align=center>Dravik "
                           "Orlimo</h1><h2 align=center>");
    html += safeTitle;
    html += QStringLiteral(
        "</h2><br/><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
        "style=\"border-style: solid; border-color: #7a7a7a;\"><thead><tr "
        "style=\"background-color: '#DADADA'\">");
    for (const Column &column : columns) {
        html += QStringLiteral("<th align=center style=\"vertical-align: center;\"><b>");
        html += column.heading;
        html += QStringLiteral("</b></th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");

    for (const QVariant &row : rows) {
        qDebug() << "userType:" << row.userType();
        const QVariantMap record = row.toMap();
        html += QStringLiteral("<tr><td style=\"vertical-align: center;\">");
        html += record.value(QStringLiteral("name")).toString().toHtmlEscaped();
        html += QStringLiteral("</td><td align=center style=\"vertical-align: center;\">");
        html += record.value(QStringLiteral("created_format")).toString().toHtmlEscaped();
        html += QStringLiteral("</td><td style=\"vertical-align: center;\">");
        html += record.value(QStringLiteral("phone")).toString().toHtmlEscaped();
        html += QStringLiteral("</td>");
        for (const QString &cell : stepStatusTexts(record)) {
            html += QStringLiteral("<td align=center style=\"vertical-align: center;\">");
            // Goes in unescaped because stepStatusTexts returns only fixed or translated texts,
            // never a value taken from the record.
            html += cell;
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }

    html += QStringLiteral("</tbody></table><br/><br/><p><ul style=\"list-style: none;\">");
    // Covers indexes 3 to 7, from Tests to Bilan 2; the patient columns need no explanation.
    for (int i = firstStepColumn; i < columns.size(); ++i) {
        html += QStringLiteral("<li>");
        html += columns.at(i).heading;
        html += QStringLiteral(" : <i>");
        html += columns.at(i).legend;
        html += QStringLiteral("</i></li>");
    }
    html += QStringLiteral("</ul><br/><p align=center>Imprimé le ");
    html += QLocale::system().toString(
        QDateTime::currentDateTime(), QStringLiteral("dddd d MMMM yyyy à h:mm"));
    html += QStringLiteral("</p></body>");

    QPrinter printer(QPrinter::ScreenResolution);
    QTextDocument document;
    document.setHtml(html);

    // The dialog gets the title as typed, since the escaped one is meant for the markup. It also
    // sets up the printer, so it has to come before print().
    if (!runPrintDialog(&printer, title))
        return;

    document.print(&printer);
    countUp(QStringLiteral("PrinterCounter"));
}

// Follows the steps in order and stops at the first one that is unanswered or answered no, leaving
// the cells after it empty. For example, a no to the tests, a yes to rdv1 and an empty
// confirmation_date give Non, Oui, ?, and two empty cells.
QStringList WidgetService::stepStatusTexts(const QVariantMap &record) const
{
    // A missing key or a text that is no number reads as 0 and so counts as no.
    const auto yes
        = [&record](const char *key) { return record.value(QLatin1String(key)).toDouble() > 0.0; };
    // The date decides whether a step has been answered, not its value: a 0 with a date is a no, a
    // 0 without one is still open.
    const auto answered = [&record](const char *key) {
        return !record.value(QLatin1String(key)).toString().isEmpty();
    };

    const bool test = yes("test");
    const bool rdv1 = yes("rdv1");
    const bool confirmation = yes("confirmation");
    const bool rdv2 = yes("rdv2");
    const bool rdv3 = yes("rdv3");
    const bool testAnswered = answered("test_date");
    const bool rdv1Answered = answered("date1");
    const bool confirmationAnswered = answered("confirmation_date");
    const bool rdv2Answered = answered("date2");
    const bool rdv3Answered = answered("date3");

    // All five cells exist from the start, so every early return still gives a full table row.
    QStringList cells { QString(), QString(), QString(), QString(), QString() };
    const QString unanswered = QStringLiteral("?");
    const QString oui = tr("Oui");
    const QString non = tr("Non");

    if (!testAnswered) {
        cells[0] = unanswered;
        return cells;
    }
    if (test) {
        // A yes to the skin tests skips the work-up appointment.
        cells[0] = oui;
        // Filled with a dash, not left empty, because the steps after it go on.
        cells[1] = QStringLiteral("-");
    } else {
        cells[0] = non;
        if (!rdv1Answered) {
            cells[1] = unanswered;
            return cells;
        }
        if (!rdv1) {
            cells[1] = non;
            return cells;
        }
        cells[1] = oui;
    }

    // The last three steps share one rule, so their order here is the order of their columns:
    // entry i fills cell 2 + i, and rdv3 ends up in cell 4, under Bilan 2.
    const struct {
        bool answered;
        bool yes;
    } later[] = { { confirmationAnswered, confirmation }, { rdv2Answered, rdv2 },
        { rdv3Answered, rdv3 } };
    for (int i = 0; i < 3; ++i) {
        QString &cell = cells[2 + i];
        if (!later[i].answered) {
            cell = unanswered;
            return cells;
        }
        if (!later[i].yes) {
            cell = non;
            return cells;
        }
        cell = oui;
    }
    return cells;
}

// Blocks until the user answers; false for a cancelled dialog.
bool WidgetService::runPrintDialog(QPrinter *printer, const QString &title)
{
    QPrintDialog dialog(printer);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}
