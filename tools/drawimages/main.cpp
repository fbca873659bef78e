// Draws the widget's pictures. Build and run from the repository root:
//   cmake -S tools/drawimages -B build-art/drawimages && cmake --build build-art/drawimages
//   build-art/drawimages/drawimages images

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QTransform>
#include <QtMath>

#include <functional>

namespace {

// Draws a fixed set of small pictures with QPainter and saves them as image files in the folder
// named on the command line. Each drawing function takes nothing, paints on an image of its own
// and returns it, so the pictures don't depend on one another or on their order. They share the
// palette below, the path helpers and a small painter subclass that can fill, stroke and erase.
// The main function walks a table that pairs a file name and expected size with a drawing
// function, checks each result and writes it as PNG or JPEG.
const QColor navy(0x00, 0x24, 0x57);
const QColor green(0x68, 0xc2, 0x68);
const QColor red(0xe0, 0x2b, 0x0e);
const QColor darkGrey(0x7d, 0x7d, 0x7d);
const QColor midGrey(0xa9, 0xa9, 0xa9);
const QColor lightBlue(0x69, 0x89, 0xba);
const QColor slateBlue(0x40, 0x5b, 0x82);
const QColor mediumBlue(0x4f, 0x79, 0xb8);
const QColor rose(0xd6, 0x4f, 0x86);
const QColor white(Qt::white);

QImage canvas(int width, int height)
{
    // The constructor leaves the pixels uninitialised, so the fill below is needed before anything
    // is painted.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

class Painter : public QPainter {
public:
    explicit Painter(QImage *image)
        : QPainter(image)
    {
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::TextAntialiasing);
    }

    void stroke(const QPainterPath &path, const QColor &color, qreal width,
        Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin)
    {
        // drawPath fills as well as outlines, so a brush left on the painter would flood the
        // shape. The pen set here stays on the painter afterwards.
        setBrush(Qt::NoBrush);
        setPen(QPen(color, width, Qt::SolidLine, cap, join));
        drawPath(path);
    }

    // fillPath ignores the current pen, so nothing spills past the path: rect(4, 8, 10, 2) covers
    // exactly 10 by 2 whole pixels. Fractional coordinates give half-covered, softer edges
    // instead.
    void fill(const QPainterPath &path, const QColor &color) { fillPath(path, color); }

    // Punches a hole through what is already drawn, so the background shows.
    void cut(const QPainterPath &path)
    {
        // Clear mode sets the covered pixels to transparent whatever the source colour, so the
        // black below is never seen. The old mode must come back, or later fills would erase too.
        const CompositionMode mode = compositionMode();
        setCompositionMode(QPainter::CompositionMode_Clear);
        fillPath(path, Qt::black);
        setCompositionMode(mode);
    }
};

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        // The first point has to be a moveTo; a lineTo on an empty path would start from the
        // origin. The path is left open, and an empty list gives an empty path.
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath rect(qreal x, qreal y, qreal width, qreal height, qreal radius = 0)
{
    QPainterPath path;
    // A radius of zero, the default, gives square corners.
    if (radius > 0)
        path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    else
        path.addRect(QRectF(x, y, width, height));
    return path;
}

QPainterPath ellipse(qreal x, qreal y, qreal width, qreal height)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal radius)
{
    // Turns centre and radius into a bounding box: circle(8, 5, 3.2) becomes a 6.4 by 6.4 box at
    // (4.8, 1.8).
    return ellipse(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

QFont sans(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // The families are tried in order, so Arial serves where Liberation Sans is not installed.
    font.setFamilies({ QStringLiteral("Liberation Sans"), QStringLiteral("Arial") });
    // A size in pixels keeps the lettering independent of the screen resolution. Only whole sizes
    // are accepted, hence the rounding.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Pixel-exact artwork for the smallest icons: '#' is a full pixel, '+' half
// covered, '-' a quarter; anything else is empty.
QImage pattern(const QStringList &rows, const QColor &color)
{
    // The first row sets the width, so there must be at least one row and no later row may be
    // longer. Eight characters by six rows give an 8 by 6 image.
    QImage image = canvas(rows.first().size(), rows.size());
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows.at(y).size(); ++x) {
            const QChar c = rows.at(y).at(x);
            const qreal coverage = c == '#' ? 1 : c == '+' ? 0.5 : c == '-' ? 0.25 : 0;
            QColor pixel = color;
            // Coverage scales the colour's own alpha, so '+' in opaque white becomes white at half
            // alpha, and an empty cell becomes fully transparent.
            pixel.setAlphaF(coverage * color.alphaF());
            image.setPixelColor(x, y, pixel);
        }
    }
    return image;
}

// ---------------------------------------------------------------- small icons

QImage add()
{
    QImage image = canvas(18, 18);
    Painter p(&image);
    p.fill(ellipse(0, 0, 18, 18), green);
    // Both bars are centred on 9, the middle of the disc: 4 + 10 / 2 and 8 + 2 / 2.
    p.fill(rect(4, 8, 10, 2), white);
    p.fill(rect(8, 4, 2, 10), white);
    return image;
}

QImage back()
{
    QImage image = canvas(20, 20);
    Painter p(&image);
    // Step 0 puts the tip at x 3 in rows 9 and 10; step 5 ends the arms at x 8 in rows 4 and 15.
    // The shaft below fills the same two middle rows.
    for (int step = 0; step <= 5; ++step) {
        p.fill(rect(3 + step, 9 - step, 3, 1), white);
        p.fill(rect(3 + step, 10 + step, 3, 1), white);
    }
    p.fill(rect(4, 9, 13, 2), white);
    return image;
}

QImage calendar()
{
    QImage image = canvas(23, 23);
    Painter p(&image);
    // Page with a coloured heading; cells on a 4-pixel pitch.
    p.fill(rect(1, 3, 21, 19, 2), slateBlue);
    // Painted over the page, this leaves a heading five pixels high and a one-pixel border on the
    // other sides.
    p.fill(rect(2, 8, 19, 13), white);
    p.fill(rect(6, 1, 2, 5, 1), navy);
    p.fill(rect(15, 1, 2, 5, 1), navy);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Singles out one cell, the one at (12, 13).
            const bool marked = row == 1 && column == 2;
            p.fill(rect(4 + 4 * column, 9 + 4 * row, 3, 3), marked ? red : lightBlue);
        }
    }
    return image;
}

QImage contactButton()
{
    QImage image = canvas(16, 16);
    Painter p(&image);
    p.fill(circle(8, 5, 3.2), white);
    // The ellipse reaches down to 21.5; cutting it at 15, just above its widest line, leaves only
    // the shoulders.
    p.fill(ellipse(2, 9.5, 12, 12).intersected(rect(0, 0, 16, 15)), white);
    return image;
}

// Plain red discs. The faintest edge pixels are dropped: laid over the white
// of the tray picture they would read as white, and the only white a badge
// brings is the count written on it.
QImage counter(int size)
{
    QImage image = canvas(size, size);
    {
        // The inner scope ends the painter before the pixels are read and rewritten directly.
        Painter p(&image);
        p.fill(ellipse(0, 0, size, size), red);
    }
    // Alpha runs from 0 to 255, so pixels covered by less than about an eighth become fully
    // transparent; the rest keep their soft edge.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) < 32)
                image.setPixel(x, y, 0);
    return image;
}

QImage counterBig()
{
    return counter(32);
}
QImage counterTiny()
{
    return counter(18);
}

// Crisp 45-degree strokes: every row holds a run of three whole pixels, which
// is as heavy as a two-pixel antialiased line and stays symmetric.
QImage crossIcon(int first, int last)
{
    QImage image = canvas(16, 16);
    Painter p(&image);
    // The two runs mirror each other about x = 8. The cross is also symmetric top to bottom only
    // if first and last add up to 15, as 4 and 11 or 3 and 12 do.
    for (int row = first; row <= last; ++row) {
        p.fill(rect(row - 1, row, 3, 1), white);
        p.fill(rect(14 - row, row, 3, 1), white);
    }
    return image;
}

QImage cross()
{
    return crossIcon(4, 11);
}
// Starts one row earlier and ends one row later than cross(), so each arm is a pixel longer.
QImage noWhite()
{
    return crossIcon(3, 12);
}

QImage yesWhite()
{
    QImage image = canvas(16, 16);
    Painter p(&image);
    p.stroke(polyline({ { 2.8, 8.4 }, { 6.3, 11.9 }, { 13.2, 4.6 } }), white, 2.6);
    return image;
}

QImage tinyTick()
{
    return pattern(
        { ".......#", "......##", "#....##.", "##..##..", ".####...", "..##...." }, white);
}

QImage femaleBig()
{
    QImage image = canvas(20, 20);
    Painter p(&image);
    p.stroke(circle(10, 7, 5), white, 2);
    // The stem starts on the centre line of the ring, so the two join without a gap, and the flat
    // cap ends it exactly at 19.
    p.stroke(polyline({ { 10, 12 }, { 10, 19 } }), white, 2, Qt::FlatCap);
    p.stroke(polyline({ { 6.5, 16 }, { 13.5, 16 } }), white, 2, Qt::FlatCap);
    return image;
}

QImage maleBig()
{
    QImage image = canvas(20, 20);
    Painter p(&image);
    p.stroke(circle(8, 12, 5), white, 2);
    // Starts on the ring's centre line at 45 degrees, about 3.5 pixels right of and above its
    // centre.
    p.stroke(polyline({ { 11.6, 8.4 }, { 16.6, 3.4 } }), white, 2, Qt::FlatCap);
    // The miter join keeps the arrow's corner sharp; the default would round it.
    p.stroke(polyline({ { 11, 3 }, { 17, 3 }, { 17, 9 } }), white, 2, Qt::FlatCap, Qt::MiterJoin);
    return image;
}

// Pictograms of a man and a woman for the result lines.
QImage figure(bool male)
{
    QImage image = canvas(20, 20);
    Painter p(&image);
    const QColor color = male ? mediumBlue : rose;
    p.fill(circle(10, 3.2, 2.8), color);
    if (male) {
        // The united rectangle squares off the lower corners of the rounded torso. The legs start
        // at 13, one pixel inside it, so no seam shows.
        p.fill(rect(6, 7, 8, 7, 2.5).united(rect(6, 11, 8, 3)), color);
        p.fill(rect(6, 13, 3, 6, 1), color);
        p.fill(rect(11, 13, 3, 6, 1), color);
    } else {
        // The outline mirrors about x = 10 and ends at its starting point. The hem lies at 15, and
        // the legs start a pixel above it.
        QPainterPath dress;
        dress.moveTo(8, 7);
        dress.lineTo(12, 7);
        dress.quadTo(13.3, 7, 13.7, 8.3);
        dress.lineTo(16, 15);
        dress.lineTo(4, 15);
        dress.lineTo(6.3, 8.3);
        dress.quadTo(6.7, 7, 8, 7);
        p.fill(dress, color);
        p.fill(rect(7, 14, 2, 5, 1), color);
        p.fill(rect(11, 14, 2, 5, 1), color);
    }
    return image;
}

QImage male()
{
    return figure(true);
}
QImage female()
{
    return figure(false);
}

QImage loop()
{
    QImage image = canvas(21, 22);
    Painter p(&image);
    p.stroke(circle(8.5, 8.5, 6), white, 2.2);
    // The handle starts inside the ring's stroke, and its round end stays within the canvas.
    p.stroke(polyline({ { 13.2, 13.4 }, { 18.6, 19.2 } }), white, 3.2);
    return image;
}

// Right-pointing chevron, centred so that it can turn about its middle.
QImage chevron(const QColor &color)
{
    QImage image = canvas(10, 10);
    Painter p(&image);
    // Row 1 starts at x 2 and row 4 at x 5, mirrored in rows 8 and 5. The shape spans 2 to 8
    // across and 1 to 9 down, so its middle is exactly (5, 5).
    for (int row = 1; row <= 4; ++row) {
        p.fill(rect(row + 1, row, 3, 1), color);
        p.fill(rect(row + 1, 9 - row, 3, 1), color);
    }
    return image;
}

QImage nextGrey()
{
    return chevron(darkGrey);
}
QImage next()
{
    return chevron(navy);
}
QImage nextWhite()
{
    return chevron(white);
}

QImage phone()
{
    QImage image = canvas(20, 21);
    Painter p(&image);
    // A handset: a curved grip between an ear piece and a mouth piece.
    const QPointF centre(16.5, 4.5);
    // Gives the point on a circle about centre. With y pointing down, angles grow clockwise: 104
    // degrees lies below the centre and 166 to its left.
    const auto at = [&](qreal degrees, qreal radius) {
        const qreal a = qDegreesToRadians(degrees);
        return centre + QPointF(qCos(a), qSin(a)) * radius;
    };
    QPainterPath grip;
    const qreal from = 104, to = 166, radius = 11;
    grip.moveTo(at(from, radius));
    // Short chords of two degrees, under 0.4 pixels each at this radius, pass for a smooth arc.
    for (qreal a = from; a <= to; a += 2)
        grip.lineTo(at(a, radius));
    p.stroke(grip, slateBlue, 3.4);
    // The rectangle lies along the x axis, 6.5 to 13.7 from the origin, so it straddles the grip's
    // radius of 11. Transform calls apply in reverse: it is turned about the origin first, then
    // moved to the centre.
    const auto pad = [&](qreal degrees) {
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.rotate(degrees);
        return t.map(rect(6.5, -3.1, 7.2, 6.2, 2));
    };
    // Six degrees beyond each end of the grip, the pads are still wide enough to overlap it.
    p.fill(pad(from - 6), slateBlue);
    p.fill(pad(to + 6), slateBlue);
    return image;
}

QImage printer()
{
    QImage image = canvas(24, 24);
    Painter p(&image);
    p.fill(rect(7, 2, 10, 5), white);
    p.fill(rect(2, 8, 20, 10, 2.5), white);
    // Fills and cuts alternate, so their order matters. This slot is a pixel larger than the sheet
    // drawn next, which leaves a clear gap round it; the next cut hollows the sheet to a two-pixel
    // frame before its line is drawn.
    p.cut(rect(5, 12, 14, 12));
    p.fill(rect(6, 13, 12, 10), white);
    p.cut(rect(8, 15, 8, 6));
    p.fill(rect(9, 17, 6, 2), white);
    p.cut(rect(17, 9, 2, 2));
    return image;
}

QImage smsBorder()
{
    QImage image = canvas(87, 25);
    Painter p(&image);
    p.fill(rect(0, 0, 87, 25, 3), mediumBlue);
    // The inside is opaque white, not a hole, and leaves a two-pixel frame.
    p.fill(rect(2, 2, 83, 21, 1.2), white);
    return image;
}

QImage tabButton()
{
    QImage image = canvas(18, 18);
    Painter p(&image);
    // Clipboard with a short list on it.
    p.fill(rect(3, 2, 12, 15, 2), navy);
    // The notch is a pixel wider on each side than the clip drawn into it, so the clip stands
    // apart from the board.
    p.cut(rect(5.5, 0, 7, 4, 1.5));
    p.fill(rect(6.5, 1, 5, 3, 1), navy);
    for (int row = 0; row < 3; ++row) {
        p.fill(rect(5, 6 + 3 * row, 2, 2), white);
        p.fill(rect(8, 6 + 3 * row, 5, 2), white);
    }
    return image;
}

QImage table()
{
    QImage image = canvas(16, 16);
    Painter p(&image);
    // A heading row over two rows of two cells, with one-pixel rules.
    p.fill(rect(1, 2, 14, 12, 1), white);
    // Cuts three pixels high at 6 and 10 leave row 9 as the rule between them and row 13 as the
    // bottom edge; the columns leave x 6 as the upright rule.
    for (int top : { 6, 10 }) {
        p.cut(rect(2, top, 4, 3));
        p.cut(rect(7, top, 7, 3));
    }
    return image;
}

QImage trash()
{
    QImage image = canvas(21, 25);
    Painter p(&image);
    p.fill(rect(7, 1, 7, 4, 1.5), white);
    p.cut(rect(9.5, 3, 2, 2));
    // Drawn after the cut so that the lid closes the bottom of the handle's opening.
    p.fill(rect(1, 4.5, 19, 3, 1), white);
    QPainterPath body;
    body.moveTo(3, 9);
    body.lineTo(18, 9);
    body.lineTo(16.6, 22);
    body.quadTo(16.4, 24, 14.5, 24);
    body.lineTo(6.5, 24);
    body.quadTo(4.6, 24, 4.4, 22);
    body.closeSubpath();
    p.fill(body, white);
    // The slots are two pixels wide and one apart, centred on 10.5 like the can itself.
    for (qreal x : { 6.5, 9.5, 12.5 })
        p.cut(rect(x, 12, 2, 9, 1));
    return image;
}

// ---------------------------------------------------------------- logo and tray

QImage logo()
{
    // Opaque from the start, since this picture is saved as JPEG, which has no transparency.
    QImage image(74, 28, QImage::Format_RGB32);
    image.fill(navy);
    Painter p(&image);
    const QFont font = sans(20, true);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    // A dotless i, so that the dot can be drawn as a green grain.
    const QString word = QStringLiteral("Drav\u0131k");
    const qreal width = metrics.horizontalAdvance(word);
    // Whole-pixel positions keep the word's placement steady. For the baseline, a capital height
    // of 14 would give (28 + 14) / 2 = 21, with equal space above and below the capitals.
    const qreal x = qRound((74 - width) / 2);
    const qreal baseline = qRound((28 + metrics.capHeight()) / 2);
    p.setPen(white);
    p.drawText(QPointF(x, baseline), word);
    // The advance of the letters before it tells where the dotless i begins; half its own advance
    // then finds its middle.
    const qreal iLeft = x + metrics.horizontalAdvance(QStringLiteral("Drav"));
    const qreal iWidth = metrics.horizontalAdvance(QStringLiteral("\u0131"));
    // The dot of the i is a green grain leaning to the right.
    QTransform grain;
    // The ellipse is centred on the origin, so it turns in place before being moved above the i. A
    // negative angle turns it anticlockwise on screen.
    grain.translate(iLeft + iWidth / 2 + 0.3, baseline - metrics.xHeight() - 4.4);
    grain.rotate(-55);
    p.fill(grain.map(ellipse(-3.4, -1.9, 6.8, 3.8)), green);
    return image;
}

QImage tray()
{
    QImage image = canvas(128, 128);
    Painter p(&image);
    p.fill(rect(2, 2, 124, 124, 26), navy);

    // A grass ear rising from the lower middle with its head in the upper
    // left, so that it still reads when the count badge covers the lower right.
    const QPointF base(84, 120), control(80, 66), tip(36, 22);
    const auto point = [&](qreal t) {
        // The same quadratic curve that quadTo draws, so grains placed by t sit on the stem. t
        // runs from 0 at the base to 1 at the tip; 0.5 gives (70, 68.5).
        return (1 - t) * (1 - t) * base + 2 * t * (1 - t) * control + t * t * tip;
    };
    const auto direction = [&](qreal t) {
        // The curve's derivative gives the heading of the stem at t, in the clockwise degrees that
        // rotate expects.
        const QPointF d = 2 * (1 - t) * (control - base) + 2 * t * (tip - control);
        return qRadiansToDegrees(qAtan2(d.y(), d.x()));
    };

    QPainterPath leaf;
    leaf.moveTo(84, 118);
    leaf.quadTo(92, 86, 116, 72);
    leaf.quadTo(104, 96, 90, 120);
    leaf.closeSubpath();
    p.fill(leaf, green);

    QPainterPath stem;
    stem.moveTo(base);
    // Stops just short of the tip, where the top grain covers the end.
    stem.quadTo(control, point(0.98));
    p.stroke(stem, white, 6);

    const auto grain = [&](qreal t, qreal turn, qreal length, qreal thickness) {
        QTransform transform;
        transform.translate(point(t).x(), point(t).y());
        transform.rotate(direction(t) + turn);
        // The ellipse begins 2 pixels behind the stem point and extends forward from it, so the
        // turn swings it about its foot.
        return transform.map(ellipse(-2, -thickness / 2, length, thickness));
    };
    // Lower grains first, each outlined in the background colour, so that the
    // grains stay apart where they overlap.
    const qreal steps[] = { 0.44, 0.58, 0.72, 0.86 };
    for (int i = 0; i < 4; ++i) {
        // Grains shrink towards the tip: lengths 30, 27, 24 and 21, with thickness in the same
        // proportion.
        const qreal scale = 1 - 0.1 * i;
        for (qreal side : { -38.0, 38.0 }) {
            const QPainterPath shape = grain(steps[i], side, 30 * scale, 15 * scale);
            p.fill(shape, white);
            p.stroke(shape, navy, 2.5);
        }
    }
    // Drawn last and without a turn, so it lies over the side grains and continues the stem's
    // direction.
    const QPainterPath top = grain(0.93, 0, 24, 13);
    p.fill(top, white);
    p.stroke(top, navy, 2.5);
    return image;
}

// One row of the output table. The size is what draw must return, and the ending of the name
// selects the file format.
struct Picture {
    const char *name;
    int width;
    int height;
    std::function<QImage()> draw;
};

} // namespace

int main(int argc, char *argv[])
{
    // Must happen before the application object is built, because that is when the platform plugin
    // is loaded. Offscreen needs no display; a value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // Checked after the application object is built, which removes the options Qt itself
    // recognises from argc and argv.
    if (argc != 2) {
        err << "usage: drawimages <output folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath on "." creates the folder itself with any missing parents, and succeeds if it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    const Picture pictures[] = {
        { "add.png", 18, 18, add },
        { "back.png", 20, 20, back },
        { "calendar.png", 23, 23, calendar },
        { "contact-button.png", 16, 16, contactButton },
        { "counter-big.png", 32, 32, counterBig },
        { "counter-tiny.png", 18, 18, counterTiny },
        { "cross.png", 16, 16, cross },
        { "female-big.png", 20, 20, femaleBig },
        { "female.png", 20, 20, female },
        { "logo-dravik.jpg", 74, 28, logo },
        { "loop.png", 21, 22, loop },
        { "male-big.png", 20, 20, maleBig },
        { "male.png", 20, 20, male },
        { "next-grey.png", 10, 10, nextGrey },
        { "next.png", 10, 10, next },
        { "next-white.png", 10, 10, nextWhite },
        { "no-white.png", 16, 16, noWhite },
        { "yes-white.png", 16, 16, yesWhite },
        { "phone.png", 20, 21, phone },
        { "printer.png", 24, 24, printer },
        { "sms-border.png", 87, 25, smsBorder },
        { "tab-button.png", 18, 18, tabButton },
        { "table.png", 16, 16, table },
        { "tiny-tick.png", 8, 6, tinyTick },
        { "trash.png", 21, 25, trash },
        { "tray.png", 128, 128, tray },
    };

    int failures = 0;
    for (const Picture &picture : pictures) {
        const QString name = QString::fromLatin1(picture.name);
        QImage image = picture.draw();
        // A picture of the wrong size is reported and not written; the loop still goes on, so one
        // run shows every failure.
        if (image.size() != QSize(picture.width, picture.height)) {
            err << name << ": drawn at the wrong size\n";
            ++failures;
            continue;
        }
        const bool jpeg = name.endsWith(QLatin1String(".jpg"));
        image = image.convertToFormat(jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        // JPEG is saved at the highest quality, while -1 leaves PNG at its default setting.
        if (!image.save(folder.filePath(name), jpeg ? "JPG" : "PNG", jpeg ? 100 : -1)) {
            err << name << ": cannot write\n";
            ++failures;
        }
    }
    // One failed picture is enough for exit code 1; code 2 is kept for wrong usage.
    return failures == 0 ? 0 : 1;
}
