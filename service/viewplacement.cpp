/*
 * Tests a view's position against the size of the available area and computes the fallback near
 * its top-right corner, both measured from the same inset.
 */
#include "viewplacement.h"

const ViewPlacement ViewPlacement::mainView { 274, 49, 570 };
const ViewPlacement ViewPlacement::listView { 699, 649, 995 };
const ViewPlacement ViewPlacement::contactView { 499, 449, 795 };

namespace {

QPoint inset(const QRect &screen, const QRect &available)
{
    return available.topLeft() - screen.topLeft();
}

} // namespace

bool ViewPlacement::liesOn(
    const QPoint &position, const QRect &screen, const QRect &available) const
{
    const QPoint origin = inset(screen, available);
    const int x = position.x() - origin.x();
    const int y = position.y() - origin.y();
    return x >= 0 && x + a < available.width() && y >= 0 && y + b < available.height();
}

QPoint ViewPlacement::placed(const QRect &screen, const QRect &available) const
{
    // On an area 1920 pixels wide without panels, mainView goes to x = 1920 - 570 = 1350, y = 10.
    return inset(screen, available) + QPoint(available.width() - p, 10);
}
