#include "service/viewplacement.h"

#include <QtTest>

// Where an opened view goes, over screens and the panels on them: the test
// that it lies on its screen's available area, and the spot it goes back to.
class TestViewPlacement : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
};

namespace {

const ViewPlacement &rule(const QString &view)
{
    if (view == QLatin1String("main"))
        return ViewPlacement::mainView;
    if (view == QLatin1String("list"))
        return ViewPlacement::listView;
    return ViewPlacement::contactView;
}

} // namespace

void TestViewPlacement::placement_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("liesOn");
    QTest::addColumn<QPoint>("placed");

    const QRect hd(0, 0, 1920, 1080);
    const QRect bottom(0, 0, 1920, 1040);
    const QRect top(0, 32, 1920, 1048);
    const QRect left(48, 0, 1872, 1080);
    const QRect topLeft(48, 32, 1872, 1048);
    const QRect second(1920, 0, 1920, 1080);
    const QRect secondTop(1920, 32, 1920, 1048);

    // As on Windows, the task bar at the bottom: the positions of old.
    QTest::newRow("no panel, main")
        << "main" << hd << hd << QPoint(100, 100) << true << QPoint(1350, 10);
    QTest::newRow("bottom panel, main")
        << "main" << hd << bottom << QPoint(-1, 100) << false << QPoint(1350, 10);
    QTest::newRow("bottom panel, list")
        << "list" << hd << bottom << QPoint(1920 - 699, 10) << false << QPoint(925, 10);
    QTest::newRow("bottom panel, contact")
        << "contact" << hd << bottom << QPoint(100, 100) << true << QPoint(1125, 10);
    QTest::newRow("bottom panel, main on its last row")
        << "main" << hd << bottom << QPoint(100, 1040 - 50) << true << QPoint(1350, 10);
    QTest::newRow("bottom panel, main one row lower")
        << "main" << hd << bottom << QPoint(100, 1040 - 49) << false << QPoint(1350, 10);

    // A top panel: the views go below it, and one left under it goes back.
    QTest::newRow("top panel, main")
        << "main" << hd << top << QPoint(1350, 10) << false << QPoint(1350, 42);
    QTest::newRow("top panel, list")
        << "list" << hd << top << QPoint(925, 31) << false << QPoint(925, 42);
    QTest::newRow("top panel, contact")
        << "contact" << hd << top << QPoint(1125, 10) << false << QPoint(1125, 42);
    QTest::newRow("top panel, main just below it")
        << "main" << hd << top << QPoint(100, 32) << true << QPoint(1350, 42);
    QTest::newRow("top panel, main at the bottom")
        << "main" << hd << top << QPoint(100, 1080 - 50) << true << QPoint(1350, 42);
    QTest::newRow("top panel, main one row lower")
        << "main" << hd << top << QPoint(100, 1080 - 49) << false << QPoint(1350, 42);

    // A left panel: the right edge stays that of the screen.
    QTest::newRow("left panel, main under it")
        << "main" << hd << left << QPoint(47, 100) << false << QPoint(1350, 10);
    QTest::newRow("left panel, main beside it")
        << "main" << hd << left << QPoint(48, 100) << true << QPoint(1350, 10);
    QTest::newRow("left panel, main on the last column")
        << "main" << hd << left << QPoint(1920 - 275, 100) << true << QPoint(1350, 10);
    QTest::newRow("left panel, main one column past")
        << "main" << hd << left << QPoint(1920 - 274, 100) << false << QPoint(1350, 10);
    QTest::newRow("left panel, list")
        << "list" << hd << left << QPoint(10, 10) << false << QPoint(925, 10);
    QTest::newRow("left panel, contact")
        << "contact" << hd << left << QPoint(1920 - 500, 100) << true << QPoint(1125, 10);

    QTest::newRow("both panels, main")
        << "main" << hd << topLeft << QPoint(48, 31) << false << QPoint(1350, 42);
    QTest::newRow("both panels, list")
        << "list" << hd << topLeft << QPoint(47, 32) << false << QPoint(925, 42);
    QTest::newRow("both panels, contact")
        << "contact" << hd << topLeft << QPoint(48, 32) << true << QPoint(1125, 42);

    // A second screen to the right of the first, of the same size: a view
    // on it fails and goes to the first.
    QTest::newRow("second screen, main")
        << "main" << second << second << QPoint(2000, 100) << false << QPoint(1350, 10);
    QTest::newRow("second screen, list")
        << "list" << second << second << QPoint(2000, 100) << false << QPoint(925, 10);
    QTest::newRow("second screen, contact")
        << "contact" << second << second << QPoint(2000, 100) << false << QPoint(1125, 10);
    QTest::newRow("second screen with a top panel, main")
        << "main" << second << secondTop << QPoint(2000, 100) << false << QPoint(1350, 42);
}

void TestViewPlacement::placement()
{
    QFETCH(QString, view);
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    QFETCH(bool, liesOn);
    QFETCH(QPoint, placed);

    const ViewPlacement &placement = rule(view);
    QCOMPARE(placement.liesOn(position, screen, available), liesOn);
    const QPoint spot = placement.placed(screen, available);
    QCOMPARE(spot, placed);
    if (screen.topLeft() != QPoint(0, 0))
        return;
    // What the test asks to lie on the area (for the main view its header)
    // does, once placed: a placed view stays where it is.
    const QRect header(spot, QSize(placement.a + 1, placement.b + 1));
    QVERIFY2(available.contains(header),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(header.x())
                       .arg(header.y())
                       .arg(header.width())
                       .arg(header.height())));
    QVERIFY(placement.liesOn(spot, screen, available));
}

QTEST_APPLESS_MAIN(TestViewPlacement)
#include "tst_viewplacement.moc"
