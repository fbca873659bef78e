#include "registerbox.h"

#include <QCoreApplication>
#include <QDir>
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
    box.setInformativeText(
        tr("Le fichier %1 ne peut pas être lu : %2.\n\n"
           "Vous pouvez quitter Orlimo sans rien changer, pour faire examiner ce fichier, "
           "ou le mettre de côté sous le nom %3, dans le même dossier, et repartir d'un "
           "registre vide. Le fichier n'est jamais effacé.")
            .arg(QDir::toNativeSeparators(file), reason, QFileInfo(asideName).fileName()));
    QPushButton *leave = box.addButton(tr("Quitter"), QMessageBox::RejectRole);
    QPushButton *aside = box.addButton(tr("Mettre de côté et repartir"), QMessageBox::AcceptRole);
    box.setDefaultButton(leave);
    box.setEscapeButton(leave);
    box.exec();
    return box.clickedButton() == aside ? SetAside : Leave;
}

void RegisterBox::cannotStart(const QString &file, const QString &reason)
{
    QMessageBox box;
    dress(box);
    box.setInformativeText(tr("Orlimo ne peut pas démarrer sur le fichier %1 : %2.")
                               .arg(QDir::toNativeSeparators(file), reason));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}
