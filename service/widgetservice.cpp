/*
 * Builds the running widget in its constructor and wires its parts together. The patient register
 * is checked and opened first; if that fails, the constructor returns early and the pointer
 * members stay null, which started() reports. Otherwise the settings, tray icon, notifications,
 * refresh timer and the three views are made in turn, and connectDocuments then joins the signals
 * of the QML documents to the slots of this object. The settings store also holds the identifier
 * and counters that the statistics post reads back.
 */
#include "widgetservice.h"

#include "autorunentry.h"
#include "deploymentvalues.h"
#include "draggablequickview.h"
#include "platform/desktopnotifications.h"
#include "platform/osversion.h"
#include "platform/privatefolder.h"
#include "registerbox.h"
#include "registercheck.h"
#include "registerfolder.h"
#include "registeropening.h"

#include <QAction>
#include <QDBusConnection>
#include <QJSValue>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <QWidget>

namespace {

DraggableQuickView *createView(bool stayOnTop, const char *document)
{
    auto *view = new DraggableQuickView(stayOnTop);
    // The register of patients lives in this folder: for this user alone.
    const QString folder = view->engine()->offlineStoragePath() + QLatin1String("/Databases");
    PrivateFolder::make(folder);
    DeploymentValues::exposeTo(view->rootContext());
    // Context properties go in before setSource, because the document's bindings are evaluated
    // while it loads and would not find a name added later.
    view->rootContext()->setContextProperty(
        QStringLiteral("registerFolder"), new RegisterFolder(folder, view));
    view->setSource(QUrl(QString::fromLatin1(document)));
    view->setColor(Qt::transparent);
    return view;
}

// Looks at the register, then opens it and brings it to the store's layout,
// once, for every document; false when the widget has to leave. Another
// program may take the register between the look and the opening.
bool openRegister(RegisterPrompt *prompt)
{
    // The temporary engine serves only to tell the storage path and is gone at the end of this
    // statement.
    RegisterOpening opening(QQmlEngine().offlineStoragePath());
    RegisterCheck check(opening.file(), prompt);
    // Each pass starts with the check again, since the file may have changed while the prompt was
    // open.
    for (;;) {
        if (!check.run())
            return false;
        // Opening is not enough by itself: a false from confirmMigration still makes the widget
        // leave.
        if (opening.open())
            return check.confirmMigration();
        if (!opening.busy()) {
            // An earlier release's table that could not be rewritten has
            // words of its own.
            if (check.confirmMigration())
                prompt->cannotStart(opening.file(), opening.reason());
            return false;
        }
        // Only a busy register gets this far, so only here is Retry offered. Any other answer ends
        // the start.
        if (prompt->cannotStart(opening.file(), opening.reason(), true) != RegisterPrompt::Retry)
            return false;
    }
}

} // namespace

WidgetService::WidgetService(QObject *parent, RegisterPrompt *prompt)
    : QObject(parent)
{
    // Before anything else, and before any document runs: a register that
    // cannot be read or opened is never shown as an empty one.
    RegisterBox box;
    // After this return the pointer members keep their null defaults, and the destructor has to
    // cope with that. The box lives on the stack, so the prompt must not be kept beyond this call.
    if (!openRegister(prompt ? prompt : &box))
        return;

    networkManager = new QNetworkAccessManager(this);
    autorunEntry = new AutorunEntry;
    settings = new QSettings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));

    // A missing Uuid marks the first run. Autorun is switched on only then, so a user who later
    // turns it off does not find it on again at the next start.
    if (!settings->value(QStringLiteral("Uuid")).isValid()) {
        // First run: share the sibling widget's installation identifier.
        const QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        const QVariant siblingUuid = sibling.value(QStringLiteral("Uuid"));
        settings->setValue(QStringLiteral("Uuid"),
            siblingUuid.isValid() ? siblingUuid : QVariant(QUuid::createUuid()));
        autorunEntry->setEnabled(true);
    }
    writeSystemKeys();

    trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/images/tray.png")));
    dialogParent = new QWidget;
    dialogParent->setWindowIcon(QIcon(QStringLiteral(":/images/tray.png")));

    auto *trayMenu = new QMenu;
    autorunAction = trayMenu->addAction(tr("Lancer au démarrage"));
    autorunAction->setCheckable(true);
    autorunAction->setChecked(autorunEntry->isEnabled());
    QAction *aboutAction = trayMenu->addAction(tr("A propos"));
    QAction *quitAction = trayMenu->addAction(tr("Quitter"));
    // Connected after the check mark has received its initial state, so that setting it does not
    // call setAutorun.
    connect(autorunAction, SIGNAL(toggled(bool)), this, SLOT(setAutorun(bool)));
    connect(aboutAction, SIGNAL(triggered()), this, SLOT(openAbout()));
    connect(quitAction, SIGNAL(triggered()), this, SLOT(closeIntent()));
    trayIcon->setContextMenu(trayMenu);
    trayIcon->setVisible(true);
    connect(trayIcon, SIGNAL(activated(QSystemTrayIcon::ActivationReason)), this,
        SLOT(trayActivated(QSystemTrayIcon::ActivationReason)));
    notifications = new DesktopNotifications(QDBusConnection::sessionBus(), this);
    connect(notifications, SIGNAL(clicked()), this, SLOT(openList()));
    // On a StatusNotifier tray Qt takes any notification's action for a click
    // on its own balloon, which the widget then never shows.
    if (!notifications->statusNotifierTray())
        connect(trayIcon, SIGNAL(messageClicked()), this, SLOT(openList()));

    // Set before the timer runs, as autoRefresh compares against it. During construction the
    // virtual call reaches this class's own currentDate, not an override.
    lastRefreshDate = currentDate();
    refreshTimer = new QTimer(this);
    // One hour in milliseconds. Each tick looks at the waiting patients, but the documents are
    // refreshed only when the date has changed.
    refreshTimer->setInterval(3600000);
    connect(refreshTimer, SIGNAL(timeout()), this, SLOT(autoRefresh()));
    refreshTimer->start();

    // Has to precede the first view: a window's alpha channel is settled when the window is
    // created, and the transparent colour set in createView depends on it.
    QQuickWindow::setDefaultAlphaBuffer(true);
    mainView = createView(true, "qrc:///qml/main.qml");
    connect(mainView->engine(), SIGNAL(quit()), this, SIGNAL(quit()));
    contactView = createView(false, "qrc:///qml/ContactPopup.qml");
    listView = createView(false, "qrc:///qml/ListPopup.qml");
    // All three views must exist by now, because the connections are made on their root objects.
    connectDocuments();

    // Emitted only after connectDocuments, otherwise the main document would not yet be listening
    // and its check mark would miss the initial state.
    emit autorunChanged(QVariant(autorunEntry->isEnabled()));

    statsTimer = new QTimer;
    // 24 hours in milliseconds. The timer first fires after a full interval, hence the direct call
    // below for the post at the start.
    statsTimer->setInterval(86400000);
    connect(statsTimer, SIGNAL(timeout()), this, SLOT(sendDataToServer()));
    statsTimer->start();
    sendDataToServer();
}

// Also runs after a failed start, when these pointers are null: the tray icon is tested first, and
// deleting a null pointer does nothing.
WidgetService::~WidgetService()
{
    if (trayIcon)
        trayIcon->setVisible(false);
    delete settings;
    delete autorunEntry;
    // The manager is a child of this object too. Deleting it here takes it off the parent's list,
    // so QObject's destructor does not delete it a second time.
    delete networkManager;
}

bool WidgetService::started() const
{
    // The views are made once the register is open, and only then.
    return mainView != nullptr;
}

DraggableQuickView *WidgetService::mainWindow() const
{
    return mainView;
}

// Null when the document has no root, as after a load error. The view itself must exist, so this
// must not be called after a failed start.
QQuickItem *WidgetService::mainRoot() const
{
    return mainView->rootObject();
}

QQuickItem *WidgetService::contactRoot() const
{
    return contactView->rootObject();
}

QQuickItem *WidgetService::listRoot() const
{
    return listView->rootObject();
}

// Runs once per start and after the register is open, so LaunchCounter leaves out starts that
// ended at the prompt.
void WidgetService::writeSystemKeys()
{
    const int version = OsVersion::windowsVersion();
    settings->setValue(QStringLiteral("OSType"), QStringLiteral("Windows"));
    settings->setValue(QStringLiteral("OSVersion"), version);
    settings->setValue(QStringLiteral("OSVersionReadable"), OsVersion::readableName(version));

    countUp(QStringLiteral("LaunchCounter"));
}

void WidgetService::countUp(const QString &key)
{
    const QVariant stored = settings->value(key);
    // A stored 4 becomes 5. A stored text that is no number reads as 0 and so becomes 1.
    settings->setValue(key, stored.isValid() ? stored.toInt() + 1 : 1);
}

QVariant WidgetService::plainValue(const QVariant &value)
{
    // A value that is not a script value passes through unchanged, so callers need not know which
    // kind they hold.
    return value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant()
                                                       : value;
}

// The documents' signals are declared in QML, unknown to the C++ compiler, so they are connected
// by name. A changed name or parameter list on either side still compiles and shows only as a
// warning at run time.
void WidgetService::connectDocuments()
{
    QQuickItem *mainDoc = mainRoot();
    QQuickItem *contactDoc = contactRoot();
    QQuickItem *listDoc = listRoot();

    connect(mainDoc, SIGNAL(hide()), this, SLOT(hide()));
    connect(mainDoc, SIGNAL(close()), this, SLOT(closeIntent()));
    connect(mainDoc, SIGNAL(openContact()), this, SLOT(openContact()));
    connect(mainDoc, SIGNAL(openList()), this, SLOT(openList()));
    connect(mainDoc, SIGNAL(openAbout()), this, SLOT(openAbout()));
    connect(contactDoc, SIGNAL(closeContact()), this, SLOT(closeContact()));
    connect(listDoc, SIGNAL(closeList()), this, SLOT(closeList()));
    connect(mainDoc, SIGNAL(enableDragging()), mainView, SLOT(enableDragging()));
    connect(contactDoc, SIGNAL(enableDragging()), contactView, SLOT(enableDragging()));
    connect(listDoc, SIGNAL(enableDragging()), listView, SLOT(enableDragging()));
    connect(listDoc, SIGNAL(openPatient(QString)), this, SLOT(openPatient(QString)));
    connect(mainDoc, SIGNAL(needRefresh()), this, SLOT(refreshViews()));
    connect(listDoc, SIGNAL(needRefresh()), this, SLOT(refreshViews()));
    connect(listDoc, SIGNAL(removedPatients(QVariant)), this, SLOT(removedPatients(QVariant)));
    connect(listDoc, SIGNAL(requestPrint(QString, QVariant)), this,
        SLOT(requestPrint(QString, QVariant)));
    connect(mainDoc, SIGNAL(ready()), this, SLOT(firstRefresh()));
    // Counts that the main view could not read at a refresh, read since.
    connect(mainDoc, SIGNAL(countsRenewed()), this, SLOT(refreshIcon()));
    connect(mainDoc, SIGNAL(autorun(bool)), this, SLOT(setAutorun(bool)));
    // Carries a QVariant because an untyped parameter of a QML function has that type in its
    // signature.
    connect(this, SIGNAL(autorunChanged(QVariant)), mainDoc, SLOT(setAutorun(QVariant)));
}

QDate WidgetService::currentDate() const
{
    return QDate::currentDate();
}
