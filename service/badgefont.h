#pragma once

#include <QFont>

class QPaintDevice;
class QString;

// The font of the count on the tray badge: Arial at weight 10, 70 points
// where the text fits inside the badge's disc, otherwise the largest point
// size at which it does. Measured on the badge picture itself, so that its
// resolution and whatever font the system puts in Arial's place count.
class BadgeFont {
public:
    static constexpr int largestPointSize = 70;
    // Least distance, in the badge's pixels, between the box the text inks
    // and the edge of the disc.
    static constexpr qreal margin = 2.0;

    // The disc is the one inscribed in the whole of `badge`, on which the
    // text is drawn centred.
    static QFont fitted(const QString &text, QPaintDevice *badge);
};
