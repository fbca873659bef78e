/*
 * Turns a failed path and its fault into French sentences, for the program's output and a message
 * box. reason() and tell() both go through reasonNaming(), which fits a clause for the fault into
 * a sentence chosen by the subject. They differ in the path they show: as stored in the output,
 * passed through PathText::unbroken() in the box.
 */
#include "guardfailure.h"

#include "service/pathtext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMessageBox>

#include <cerrno>

namespace {

// The system's causes a doctor may meet, in plain words; any other in the
// system's own.
QString systemCause(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("GuardFailure", "accès refusé");
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate(
            "GuardFailure", "le dossier qui le contient n'existe pas");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("GuardFailure", "le disque est plein");
    case EROFS:
        return QCoreApplication::translate("GuardFailure", "le disque est en lecture seule");
    default:
        return qt_error_string(error);
    }
}

} // namespace

GuardFailure::GuardFailure(
    Subject subject, const QString &path, PrivateFolder::Fault fault, int error)
    : subject(subject)
    , faultyPath(path)
    , fault(fault)
    , error(error)
{
}

QString GuardFailure::title() const
{
    return QCoreApplication::translate("GuardFailure", "Le widget Orlimo ne peut pas démarrer.");
}

QString GuardFailure::reason() const
{
    return reasonNaming(faultyPath);
}

QString GuardFailure::reasonNaming(const QString &shownPath) const
{
    // QT_TRANSLATE_NOOP only marks the sentence for the translators; the lookup is the translate()
    // call at the end. Any subject but Folder gets the lock-file sentence.
    const char *what = subject == Folder
        ? QT_TRANSLATE_NOOP(
            "GuardFailure", "Le dossier « %1 », qui lui sert à ne s'ouvrir qu'une fois, %2.")
        : QT_TRANSLATE_NOOP("GuardFailure",
            "Le fichier de verrou « %1 », qui lui sert à ne s'ouvrir qu'une fois, %2.");
    QString why;
    switch (fault) {
    // Only these two faults need the system's error to explain them. With ENOSPC the clause reads
    // « ne peut être ni créé ni ouvert (le disque est plein) ».
    case PrivateFolder::NoFault:
    case PrivateFolder::Unreachable:
        why = QCoreApplication::translate("GuardFailure", "ne peut être ni créé ni ouvert (%1)")
                  .arg(systemCause(error));
        break;
    case PrivateFolder::SymbolicLink:
        why = QCoreApplication::translate("GuardFailure", "est un lien symbolique");
        break;
    case PrivateFolder::WrongKind:
        why = subject == Folder
            ? QCoreApplication::translate("GuardFailure", "n'est pas un dossier")
            : QCoreApplication::translate("GuardFailure", "n'est pas un fichier ordinaire");
        break;
    case PrivateFolder::OtherOwner:
        why = QCoreApplication::translate("GuardFailure", "appartient à un autre compte");
        break;
    case PrivateFolder::OpenToOthers:
        why = QCoreApplication::translate("GuardFailure", "est ouvert à d'autres comptes");
        break;
    }
    // Both markers are filled in one pass, so a path that itself contains %2 stays as it is; two
    // chained arg() calls would put the reason into the path.
    return QCoreApplication::translate("GuardFailure", what).arg(shownPath, why);
}

QString GuardFailure::text() const
{
    return title() + QLatin1Char(' ') + reason();
}

void GuardFailure::tell() const
{
    qWarning().noquote() << text();
    // No title of its own, as every box of the widget: the system names the
    // program.
    QMessageBox box;
    box.setIconPixmap(QIcon(QStringLiteral(":/images/tray.png")).pixmap(64, 64));
    // The path is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(title() + QLatin1String("\n\n") + reasonNaming(PathText::unbroken(faultyPath)));
    box.setStandardButtons(QMessageBox::Ok);
    // exec() runs an event loop of its own, so the box works in main() before the application's
    // loop has started.
    box.exec();
}
