/*
 * Asks the two modal questions about a register that cannot be used and turns the clicked button
 * into a RegisterPrompt choice. Both boxes take their icon and headline from one helper and differ
 * in their informative text and accepting button. Any way out other than that button counts as
 * leaving.
 */
#include "registerbox.h"

#include "pathtext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RegisterBox", text);
}

void dress(QMessageBox &box)
{
    box.setIconPixmap(QIcon(QStringLiteral(":/images/tray.png")).pixmap(64, 64));
    box.setText(tr("Le registre des patients ne peut pas être ouvert"));
}

} // namespace

RegisterPrompt::Choice RegisterBox::unreadable(
    const QString &file, const QString &reason, const QString &asideName)
{
    QMessageBox box;
    dress(box);
    // A no-break space before each colon: a line never begins with one.
    box.setInformativeText(
        tr("Le fichier %1 ne peut pas être lu : %2.\n\n"
           "Vous pouvez quitter Orlimo sans rien changer, pour faire examiner ce fichier, "
           "ou le mettre de côté sous le nom %3, dans le même dossier, et repartir d'un "
           "registre vide. Le fichier n'est jamais effacé.")
            .arg(PathText::unbroken(file), reason,
                PathText::unbroken(QFileInfo(asideName).fileName())));
    QPushButton *leave = box.addButton(tr("Quitter"), QMessageBox::RejectRole);
    QPushButton *aside = box.addButton(tr("Mettre de côté et repartir"), QMessageBox::AcceptRole);
    // Enter and Escape both land on leaving, so a hasty key press cannot answer SetAside.
    box.setDefaultButton(leave);
    box.setEscapeButton(leave);
    box.exec();
    return box.clickedButton() == aside ? SetAside : Leave;
}

RegisterPrompt::Choice RegisterBox::cannotStart(
    const QString &file, const QString &reason, bool canRetry)
{
    QMessageBox box;
    dress(box);
    box.setInformativeText(tr("Orlimo ne peut pas démarrer sur le fichier %1 : %2.")
                               .arg(PathText::unbroken(file), reason));
    QPushButton *leave = box.addButton(tr("Quitter"), QMessageBox::RejectRole);
    // Without a retry on offer the pointer stays null. The return tests it first, because
    // clickedButton() can be null as well and two null pointers would compare equal, giving Retry
    // for a button that was not shown.
    QPushButton *retry
        = canRetry ? box.addButton(tr("Réessayer"), QMessageBox::AcceptRole) : nullptr;
    box.setDefaultButton(leave);
    box.setEscapeButton(leave);
    box.exec();
    return retry && box.clickedButton() == retry ? Retry : Leave;
}
