#pragma once

#include "platform/osversion.h"

#include <QQuickView>

class WindowActivator;

// A frameless Qt Quick window that follows the mouse while its document has
// armed dragging and the left button is held. On Windows XP it keeps the
// system frame instead and hides it behind a mask of its own size.
class DraggableQuickView : public QQuickView {
    Q_OBJECT
public:
    explicit DraggableQuickView(
        bool stayOnTop, QSysInfo::WinVersion version = OsVersion::windowsVersion());
    ~DraggableQuickView() override;

    void display();

public slots:
    void enableDragging();
    void disableDragging();
    void updateMask();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;
    WindowActivator *activator;
    QSysInfo::WinVersion windowsVersion;
};
