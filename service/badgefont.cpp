#include "badgefont.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

namespace {

QFont badgeFont(int pointSize)
{
    return QFont(QStringLiteral("Arial"), pointSize, 10, false);
}

// The box that `text` inks when drawn with Qt::AlignCenter in the whole of
// `badge`: the line is centred, the ink sits on its baseline.
QRectF inkBounds(const QString &text, const QFont &font, QPaintDevice *badge)
{
    const QFontMetricsF metrics(font, badge);
    const QRectF line = metrics.boundingRect(
        QRectF(0, 0, badge->width(), badge->height()), Qt::AlignCenter, text);
    return metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
}

bool insideDisc(const QRectF &box, const QPaintDevice *badge)
{
    const QPointF centre(badge->width() / 2.0, badge->height() / 2.0);
    const qreal radius = qMin(badge->width(), badge->height()) / 2.0 - BadgeFont::margin;
    for (const QPointF &corner :
        { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() }) {
        const QPointF offset = corner - centre;
        if (QPointF::dotProduct(offset, offset) > radius * radius)
            return false;
    }
    return true;
}

} // namespace

QFont BadgeFont::fitted(const QString &text, QPaintDevice *badge)
{
    int pointSize = largestPointSize;
    while (pointSize > 1 && !insideDisc(inkBounds(text, badgeFont(pointSize), badge), badge))
        --pointSize;
    return badgeFont(pointSize);
}
