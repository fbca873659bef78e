/*
 * Checks the wording and the delivery of a GuardFailure, which joins a subject, a path, a fault
 * and a system error into French text. A table of rows compares reason() and text() with full
 * expected sentences. The last test lets tell() run for real: a message handler collects the
 * warnings while a queued callback reads the modal box and clicks it away, since tell() returns
 * once the box is closed. The locals filled by that callback are compared after the return.
 */
#include "app/guardfailure.h"
#include "tests/service/boxtext.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cerrno>

// Qt Test carries table columns in QVariant, so both enums must be registered before addColumn()
// and QFETCH can use them.
Q_DECLARE_METATYPE(GuardFailure::Subject)
Q_DECLARE_METATYPE(PrivateFolder::Fault)

namespace {

QStringList warnings;
// Set by the caller from qInstallMessageHandler(). recordWarnings() calls it unchecked, so no
// message may arrive before it is set.
QtMessageHandler previousHandler = nullptr;
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
    // Passing the message on keeps Qt Test's own logging alive while warnings are being collected.
    previousHandler(type, context, message);
}

} // namespace

// What the doctor reads when the widget cannot guard: which path, and why.
class TestGuardFailure : public QObject {
    Q_OBJECT
private slots:
    void noFailure();
    void reason_data();
    void reason();
    void toldInABoxAndInTheOutput();
};

void TestGuardFailure::noFailure()
{
    // A default-made object stands for "no failure". The error number does not decide this: the
    // next check has error 0 and is still a failure, because it has a fault.
    QVERIFY(!GuardFailure().isFailure());
    QVERIFY(GuardFailure(GuardFailure::LockFile, QStringLiteral("/x"), PrivateFolder::WrongKind, 0)
                .isFailure());
}

void TestGuardFailure::reason_data()
{
    QTest::addColumn<GuardFailure::Subject>("subject");
    QTest::addColumn<PrivateFolder::Fault>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    // Each expected reason is a subject sentence ending in a comma, completed by the fault. The
    // path is the one that reason() passes in.
    const QString folder
        = QStringLiteral("Le dossier « /t/d », qui lui sert à ne s'ouvrir qu'une fois, ");
    const QString lock
        = QStringLiteral("Le fichier de verrou « /t/d », qui lui sert à ne s'ouvrir qu'une fois, ");
    // Unreachable is the fault whose cause comes from the error number, shown in parentheses. The
    // rows with other faults pass 0 and expect no parentheses.
    QTest::newRow("folder missing its parent")
        << GuardFailure::Folder << PrivateFolder::Unreachable << ENOENT
        << folder + "ne peut être ni créé ni ouvert (le dossier qui le contient n'existe pas).";
    QTest::newRow("folder refused by the system")
        << GuardFailure::Folder << PrivateFolder::Unreachable << EACCES
        << folder + "ne peut être ni créé ni ouvert (accès refusé).";
    QTest::newRow("folder on a full disk")
        << GuardFailure::Folder << PrivateFolder::Unreachable << ENOSPC
        << folder + "ne peut être ni créé ni ouvert (le disque est plein).";
    QTest::newRow("folder on a read-only disk")
        << GuardFailure::Folder << PrivateFolder::Unreachable << EROFS
        << folder + "ne peut être ni créé ni ouvert (le disque est en lecture seule).";
    // EIO has no French wording of its own here, unlike the four errors above. The expected text
    // calls qt_error_string() too, because its words depend on the system and the locale.
    QTest::newRow("other system cause in the system's words")
        << GuardFailure::Folder << PrivateFolder::Unreachable << EIO
        << folder + "ne peut être ni créé ni ouvert (" + qt_error_string(EIO) + ").";
    QTest::newRow("folder is a link") << GuardFailure::Folder << PrivateFolder::SymbolicLink << 0
                                      << folder + "est un lien symbolique.";
    QTest::newRow("folder is not one") << GuardFailure::Folder << PrivateFolder::WrongKind << 0
                                       << folder + "n'est pas un dossier.";
    QTest::newRow("folder of another account") << GuardFailure::Folder << PrivateFolder::OtherOwner
                                               << 0 << folder + "appartient à un autre compte.";
    QTest::newRow("folder open to others") << GuardFailure::Folder << PrivateFolder::OpenToOthers
                                           << 0 << folder + "est ouvert à d'autres comptes.";
    QTest::newRow("lock file is a link") << GuardFailure::LockFile << PrivateFolder::SymbolicLink
                                         << 0 << lock + "est un lien symbolique.";
    // The same WrongKind fault is worded by subject: "n'est pas un dossier" for the folder, "n'est
    // pas un fichier ordinaire" for the lock file.
    QTest::newRow("lock file is not a regular file")
        << GuardFailure::LockFile << PrivateFolder::WrongKind << 0
        << lock + "n'est pas un fichier ordinaire.";
    QTest::newRow("lock file of another account")
        << GuardFailure::LockFile << PrivateFolder::OtherOwner << 0
        << lock + "appartient à un autre compte.";
}

void TestGuardFailure::reason()
{
    QFETCH(GuardFailure::Subject, subject);
    QFETCH(PrivateFolder::Fault, fault);
    QFETCH(int, error);
    QFETCH(QString, reason);
    const GuardFailure failure(subject, QStringLiteral("/t/d"), fault, error);
    QCOMPARE(failure.path(), QStringLiteral("/t/d"));
    QCOMPARE(failure.reason(), reason);
    // text() is a fixed opening sentence followed by the unchanged reason, so the rows need to
    // spell out the reason alone.
    QCOMPARE(failure.text(), QStringLiteral("Le widget Orlimo ne peut pas démarrer. ") + reason);
}

void TestGuardFailure::toldInABoxAndInTheOutput()
{
    // A path that looks like markup is shown as it is, and whole.
    const QString path = QStringLiteral("/run/user/1000/Dravik Orlimo-lock/<b>x</b>-lockfile");
    const GuardFailure failure(GuardFailure::LockFile, path, PrivateFolder::SymbolicLink, 0);
    previousHandler = qInstallMessageHandler(recordWarnings);
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool hasIcon = false;
    QFont font;
    // The doctor reads the box and closes it.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        hasIcon = !box->iconPixmap().isNull();
        font = box->font();
        // The click ends the modal loop, and with it tell(). The box has to be read before this,
        // as it may not exist afterwards.
        box->button(QMessageBox::Ok)->click();
    });
    failure.tell();
    qInstallMessageHandler(previousHandler);

    // Said first, before the box (the platform may add words of its own).
    QCOMPARE(warnings.value(0), failure.text());
    // No title of its own, as the quit box: the system shows the program's.
    QCOMPARE(title, QString());
    QCOMPARE(readText(text), failure.title() + QLatin1String("\n\n") + failure.reason());
    // Tries 31 widths, from 100 to 700 in steps of 20, because where the long path breaks depends
    // on the room the text has. An empty result means no fault at that width.
    for (int width = 100; width <= 700; width += 20)
        QVERIFY2(pathBreakFault(text, path, font, width).isEmpty(),
            qPrintable(pathBreakFault(text, path, font, width)));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(hasIcon);
}

// The message box is a widget, so this needs the full QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestGuardFailure)
#include "tst_guardfailure.moc"
