/*
 * Puts the view in front and requests the focus for it; showRaiseAndActivate() calls display()
 * before those two steps.
 */
#include "windowactivator.h"

#include "draggablequickview.h"

WindowActivator::WindowActivator(DraggableQuickView *view)
    : targetView(view)
{
}

void WindowActivator::raiseAndActivate()
{
    targetView->raise();
    targetView->requestActivate();
}

void WindowActivator::showRaiseAndActivate()
{
    targetView->display();
    targetView->raise();
    targetView->requestActivate();
}
