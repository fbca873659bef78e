/*
 * Asks before the widget quits, and shows the about box. Both work from the settings store:
 * closeIntent reads the flag that dontAskBeforeQuit writes, and openAbout shows the start of the
 * installation identifier. Quitting itself is left to whoever receives the quit() signal.
 */
#include "widgetservice.h"

#include <QCheckBox>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

namespace {

const char versionText[] = "1.1.0.1.781a7d0";

} // namespace

void WidgetService::closeIntent()
{
    const QVariant dontAsk = settings->value(QStringLiteral("DontAskBeforeQuit"));
    // A missing flag counts as no, so the question is asked until the user opts out.
    if (dontAsk.isValid() && dontAsk.toBool()) {
        emit quit();
        return;
    }

    QMessageBox box;
    box.setIconPixmap(QIcon(QStringLiteral(":/images/tray.png")).pixmap(64, 64));
    box.setText(tr("Fermeture de Orlimo"));
    box.setInformativeText(tr("Etes-vous sur de vouloir fermer le widget Orlimo ?"));
    // The box takes the check box over and deletes it with itself.
    auto *checkBox = new QCheckBox(tr("Ne plus me demander"));
    // The flag is stored as soon as the box is ticked, so it holds even if the user then cancels.
    connect(checkBox, SIGNAL(toggled(bool)), this, SLOT(dontAskBeforeQuit(bool)));
    box.setCheckBox(checkBox);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() == QMessageBox::Ok)
        emit quit();
}

void WidgetService::dontAskBeforeQuit(bool value)
{
    settings->setValue(QStringLiteral("DontAskBeforeQuit"), value);
}

void WidgetService::openAbout()
{
    QString uuid = settings->value(QStringLiteral("Uuid")).toString();
    uuid.remove(QLatin1Char('{'));
    uuid.remove(QLatin1Char('}'));
    // The identifier may come from the sibling widget's store: shown as text,
    // never as markup.
    const QString shortId = uuid.split(QLatin1Char('-')).first().toHtmlEscaped();

    const QString body = tr("<h3>Dravik Orlimo</h3><p>Version %1 - <em>%2</em></p>"
                            "<p>Suivi des patients sous immunothérapie allergénique.</p>"
                            "<p>© 2014 Quentaro SAS. Tous droits réservés.</p>")
                             .arg(QLatin1String(versionText))
                             .arg(shortId);
    QMessageBox::about(dialogParent, tr("Dravik Orlimo"), body);
}
