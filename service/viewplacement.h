#pragma once

#include <QPoint>
#include <QRect>

// How much of a view must lie on the available area of its screen, and how
// far from that area's right edge it goes back when it does not. Positions
// are desktop coordinates; of the area only its size and its inset from the
// screen's top-left corner (a left or top panel) count, so that a view on a
// second screen to the right fails and comes back to the first.
struct ViewPlacement {
    int a;
    int b;
    int p;

    bool liesOn(const QPoint &position, const QRect &screen, const QRect &available) const;
    QPoint placed(const QRect &screen, const QRect &available) const;

    static const ViewPlacement mainView;
    // The list view's numbers are those of a 700-pixel window, not of its own 800.
    static const ViewPlacement listView;
    static const ViewPlacement contactView;
};
