/*
 * Shows, hides and positions the three views in answer to the tray and the documents. A view is
 * placed before it is displayed, and moved only when too little of it lies on the available area,
 * except for the main view's first showing. Calls about a patient are passed on to the main
 * document.
 */
#include "widgetservice.h"

#include "draggablequickview.h"
#include "viewplacement.h"

#include <QQuickItem>
#include <QScreen>

namespace {

// True only when the view was moved; `always` moves it even from a good position.
bool place(DraggableQuickView *view, const ViewPlacement &placement, bool always)
{
    const QScreen *screen = view->screen();
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    if (placement.liesOn(view->geometry().topLeft(), screen->geometry(), area) && !always)
        return false;
    view->setPosition(placement.placed(screen->geometry(), area));
    return true;
}

} // namespace

void WidgetService::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    listView->hide();
    contactView->hide();
    toggleView();
}

void WidgetService::openContact()
{
    place(contactView, ViewPlacement::contactView, false);
    contactView->display();
    countUp(QStringLiteral("ShowContactViewCounter"));
}

void WidgetService::closeContact()
{
    contactView->hide();
}

void WidgetService::openList()
{
    place(listView, ViewPlacement::listView, false);
    listView->display();
    countUp(QStringLiteral("ShowListViewCounter"));
}

void WidgetService::closeList()
{
    listView->hide();
}

void WidgetService::show()
{
    // The flag falls only once a move has happened: without a screen, the next show tries the
    // first placement again.
    if (place(mainView, ViewPlacement::mainView, firstShow))
        firstShow = false;
    mainView->display();
}

void WidgetService::hide()
{
    mainView->hide();
}

void WidgetService::toggleView()
{
    if (mainView->isVisible())
        mainView->hide();
    else
        show();
}

void WidgetService::openPatient(QString iid)
{
    mainView->display();
    // The argument is wrapped in a QVariant to match the untyped parameter of a QML function.
    if (QQuickItem *root = mainRoot())
        QMetaObject::invokeMethod(root, "openPatient", Q_ARG(QVariant, QVariant(iid)));
}

void WidgetService::removedPatients(QVariant list)
{
    if (QQuickItem *root = mainRoot())
        QMetaObject::invokeMethod(root, "removedPatients", Q_ARG(QVariant, plainValue(list)));
}
