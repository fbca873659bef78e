#include "service/badgefont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

// The badge's font keeps the count inside the disc, whatever font the system
// puts in Arial's place: 70 points where the count fits, otherwise the
// largest size that does.
class TestBadgeFont : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitsTheDisc_data();
    void fitsTheDisc();

private:
    QImage badge;
};

namespace {

// How far from the disc's centre the box that the text inks reaches, by the
// metrics of the font as the painter holds it on that picture.
qreal reach(const QString &text, const QFont &font, QImage *badge)
{
    QPainter painter(badge);
    painter.setFont(font);
    const QFontMetricsF metrics(painter.font(), badge);
    const QRectF line = metrics.boundingRect(QRectF(badge->rect()), Qt::AlignCenter, text);
    const QRectF ink
        = metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    const QPointF centre = QRectF(badge->rect()).center();
    qreal farthest = 0;
    for (const QPointF &corner :
        { ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight() })
        farthest = qMax(farthest, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    return farthest;
}

QFont arialAt(int pointSize)
{
    return QFont(QStringLiteral("Arial"), pointSize, 10, false);
}

} // namespace

void TestBadgeFont::initTestCase()
{
    badge = QImage(QStringLiteral(":/images/counter-big.png"))
                .scaled(90, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(!badge.isNull());
    qInfo("Arial is drawn here in %s", qPrintable(QFontInfo(arialAt(70)).family()));
}

void TestBadgeFont::fitsTheDisc_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : { "1", "7", "0", "42", "99", "99+" })
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestBadgeFont::fitsTheDisc()
{
    QFETCH(QString, text);

    const QFont font = BadgeFont::fitted(text, &badge);
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QCOMPARE(font.weight(), 10);
    QVERIFY(!font.italic());
    QVERIFY(font.pointSize() <= 70);

    const qreal inside = 45.0 - BadgeFont::margin;
    const qreal at70 = reach(text, arialAt(70), &badge);
    if (at70 <= inside) {
        QCOMPARE(font.pointSize(), 70);
    } else {
        QVERIFY2(
            reach(text, font, &badge) <= inside, qPrintable(QString::number(font.pointSize())));
        // The largest that fits: one point more overruns.
        QVERIFY(reach(text, arialAt(font.pointSize() + 1), &badge) > inside);
    }
}

QTEST_MAIN(TestBadgeFont)
#include "tst_badgefont.moc"
