#include "draggablequickview.h"

#include "windowactivator.h"

#include <QMouseEvent>
#include <QRegion>

DraggableQuickView::DraggableQuickView(bool stayOnTop, QSysInfo::WinVersion version)
    : QQuickView(static_cast<QWindow *>(nullptr))
    , activator(new WindowActivator(this))
    , windowsVersion(version)
{
    if (windowsVersion == QSysInfo::WV_XP) {
        // XP cannot draw a transparent frameless window: keep the system
        // frame and clip it away with a mask that follows the size.
        connect(this, &QWindow::widthChanged, this, &DraggableQuickView::updateMask);
        connect(this, &QWindow::heightChanged, this, &DraggableQuickView::updateMask);
    } else {
        setFlags(stayOnTop ? Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           : Qt::FramelessWindowHint);
    }
}

DraggableQuickView::~DraggableQuickView()
{
    delete activator;
}

void DraggableQuickView::display()
{
    show();
    activator->raiseAndActivate();
    updateMask();
}

void DraggableQuickView::enableDragging()
{
    dragging = true;
}

void DraggableQuickView::disableDragging()
{
    dragging = false;
}

void DraggableQuickView::updateMask()
{
    if (windowsVersion == QSysInfo::WV_XP)
        setMask(QRegion(0, 0, geometry().width(), geometry().height(), QRegion::Rectangle));
}

void DraggableQuickView::mousePressEvent(QMouseEvent *event)
{
    // Recorded before the scene sees the press, so a title bar that arms
    // dragging from this very press finds its position already there.
    pressX = event->pos().x();
    pressY = event->pos().y();
    QQuickView::mousePressEvent(event);
}

void DraggableQuickView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && dragging) {
        const int dx = event->pos().x() - pressX;
        const int dy = event->pos().y() - pressY;
        setPosition(geometry().topLeft() + QPoint(dx, dy));
        return;
    }
    QQuickView::mouseMoveEvent(event);
}

void DraggableQuickView::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    QQuickView::mouseReleaseEvent(event);
}
