#include "widgetservice.h"

#include "draggablequickview.h"

#include <QQuickItem>
#include <QScreen>

namespace {

// How much of a view must lie on the available area of its screen, and
// how far from the right edge it goes back when it does not.
struct Placement {
    int a;
    int b;
    int p;
};

const Placement mainPlacement { 274, 49, 570 };
// The list view's numbers are those of a 700-pixel window, not of its own 800.
const Placement listPlacement { 699, 649, 995 };
const Placement contactPlacement { 499, 449, 795 };

// Only the size of the available area counts, measured from (0, 0): a view
// on a second screen to the right fails and comes back to the first.
bool place(DraggableQuickView *view, const Placement &placement, bool always)
{
    const QScreen *screen = view->screen();
    if (!screen)
        return false;
    const QSize available = screen->availableSize();
    const QRect geometry = view->geometry();
    const int x = geometry.x();
    const int y = geometry.y();
    const bool onScreen = x >= 0 && x + placement.a < available.width() && y >= 0
        && y + placement.b < available.height();
    if (onScreen && !always)
        return false;
    view->setPosition(available.width() - placement.p, 10);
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
    place(contactView, contactPlacement, false);
    contactView->display();
    countUp(QStringLiteral("ShowContactViewCounter"));
}

void WidgetService::closeContact()
{
    contactView->hide();
}

void WidgetService::openList()
{
    place(listView, listPlacement, false);
    listView->display();
    countUp(QStringLiteral("ShowListViewCounter"));
}

void WidgetService::closeList()
{
    listView->hide();
}

void WidgetService::show()
{
    if (place(mainView, mainPlacement, firstShow))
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
    if (QQuickItem *root = mainRoot())
        QMetaObject::invokeMethod(root, "openPatient", Q_ARG(QVariant, QVariant(iid)));
}

void WidgetService::removedPatients(QVariant list)
{
    if (QQuickItem *root = mainRoot())
        QMetaObject::invokeMethod(root, "removedPatients", Q_ARG(QVariant, plainValue(list)));
}
