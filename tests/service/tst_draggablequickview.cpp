/*
 * Drives a DraggableQuickView with synthetic mouse events and compares its position, flags and
 * mask with what a frameless, user-dragged window should have. A Fixture loads a QML document
 * whose enableDragging() signal arms the view, and send() hands over events in window coordinates.
 * A drag is a press that arms, moves with the left button held, then a release that disarms. The
 * document's sceneMoves property counts the moves that reached the scene, which tells a swallowed
 * move from a forwarded one.
 */
#include "service/draggablequickview.h"

#include <QQuickItem>
#include <QtTest>

// Frameless windows that the user drags by their document's title bar.
class TestDraggableQuickView : public QObject {
    Q_OBJECT
private slots:
    void flags_data();
    void flags();
    void dragMovesTheWindowByTheDelta();
    void pressOutsideTheTitleBarNeverMoves();
    void otherButtonsNeverMove_data();
    void otherButtonsNeverMove();
    void pressPositionRoundsHalvesUp();
    void windowsXpMasksToTheSize();
    void displayShowsAndActivates();

private:
    struct Fixture {
        explicit Fixture(QSysInfo::WinVersion version = QSysInfo::WV_None)
            : view(false, version)
        {
            view.setSource(QUrl::fromLocalFile(
                QStringLiteral(TESTS_SOURCE_DIR "/service/fixtures/Draggable.qml")));
            // The signal is declared in QML, so there is no member pointer to connect by and the
            // string form is needed. It must follow setSource(), because rootObject() is null
            // until the document has loaded.
            QObject::connect(
                view.rootObject(), SIGNAL(enableDragging()), &view, SLOT(enableDragging()));
            view.setPosition(100, 100);
            view.show();
        }
        int sceneMoves() const { return view.rootObject()->property("sceneMoves").toInt(); }
        DraggableQuickView view;
    };
    static void send(QWindow *window, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
        Qt::MouseButtons buttons)
    {
        // The global point is worked out from where the window stands now, so the same local
        // position gives another global one after a drag. The local position keeps its fraction;
        // toPoint() rounds the global one alone.
        QMouseEvent event(
            type, pos, window->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    }
};

void TestDraggableQuickView::flags_data()
{
    QTest::addColumn<bool>("stayOnTop");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("flags");

    QTest::newRow("plain") << false << int(QSysInfo::WV_None) << 0x800;
    QTest::newRow("on top") << true << int(QSysInfo::WV_None) << 0x40800;
    QTest::newRow("on top, Windows 7") << true << int(QSysInfo::WV_WINDOWS7) << 0x40800;
    QTest::newRow("Windows 2003 is not XP") << false << int(QSysInfo::WV_2003) << 0x800;
}

void TestDraggableQuickView::flags()
{
    QFETCH(bool, stayOnTop);
    QFETCH(int, version);
    QFETCH(int, flags);
    DraggableQuickView view(stayOnTop, QSysInfo::WinVersion(version));
    QCOMPARE(int(view.flags()), flags);
}

void TestDraggableQuickView::dragMovesTheWindowByTheDelta()
{
    Fixture f;
    const QPoint start = f.view.position();

    send(&f.view, QEvent::MouseButtonPress, QPointF(20, 10), Qt::LeftButton, Qt::LeftButton);
    send(&f.view, QEvent::MouseMove, QPointF(50, 30), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.view.position(), start + QPoint(30, 20));
    send(&f.view, QEvent::MouseMove, QPointF(10, 15), Qt::NoButton, Qt::LeftButton);
    // The window has followed the pointer, so the press point (20, 10) is still the reference in
    // window coordinates: (10, 15) - (20, 10) = (-10, 5), added to the position reached by the
    // first move and not to the start.
    QCOMPARE(f.view.position(), start + QPoint(30, 20) + QPoint(-10, 5));
    QCOMPARE(f.sceneMoves(), 0);

    // The release disarms: without a fresh press in the title bar, moves
    // reach the scene again and the window stays.
    send(&f.view, QEvent::MouseButtonRelease, QPointF(10, 15), Qt::LeftButton, Qt::NoButton);
    const QPoint rested = f.view.position();
    // The event still reports the left button as held, so it is the release before it, not the
    // button state, that keeps the window in place.
    send(&f.view, QEvent::MouseMove, QPointF(60, 60), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.view.position(), rested);
}

void TestDraggableQuickView::pressOutsideTheTitleBarNeverMoves()
{
    Fixture f;
    const QPoint start = f.view.position();
    send(&f.view, QEvent::MouseButtonPress, QPointF(20, 100), Qt::LeftButton, Qt::LeftButton);
    send(&f.view, QEvent::MouseMove, QPointF(80, 150), Qt::NoButton, Qt::LeftButton);
    send(&f.view, QEvent::MouseMove, QPointF(90, 160), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.view.position(), start);
    QVERIFY(f.sceneMoves() > 0);
}

void TestDraggableQuickView::otherButtonsNeverMove_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestDraggableQuickView::otherButtonsNeverMove()
{
    QFETCH(int, button);
    Fixture f;
    const QPoint start = f.view.position();
    // Armed by a left press, but only the other button is held while moving.
    f.view.enableDragging();
    send(&f.view, QEvent::MouseButtonPress, QPointF(20, 10), Qt::MouseButton(button),
        Qt::MouseButton(button));
    send(&f.view, QEvent::MouseMove, QPointF(70, 40), Qt::NoButton, Qt::MouseButton(button));
    QCOMPARE(f.view.position(), start);
    // The scene still gets those moves.
    QVERIFY(f.sceneMoves() > 0);
}

void TestDraggableQuickView::pressPositionRoundsHalvesUp()
{
    Fixture f;
    const QPoint start = f.view.position();
    send(&f.view, QEvent::MouseButtonPress, QPointF(10.5, 3.5), Qt::LeftButton, Qt::LeftButton);
    send(&f.view, QEvent::MouseMove, QPointF(21, 14), Qt::NoButton, Qt::LeftButton);
    // 10.5 becomes 11 and 3.5 becomes 4, so the window moves by (10, 10). Cutting off the
    // fractions would give (11, 11).
    QCOMPARE(f.view.position(), start + QPoint(21 - 11, 14 - 4));

    // A grabbed mouse reports positions outside the window too.
    const QPoint moved = f.view.position();
    send(&f.view, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    send(&f.view, QEvent::MouseMove, QPointF(-2.5, 0.4), Qt::NoButton, Qt::LeftButton);
    // Up means towards the larger number below zero as well: -2.5 becomes -2, giving a shift of
    // -12, where rounding away from zero would give -13.
    QCOMPARE(f.view.position(), moved + QPoint(-2 - 10, 0 - 10));
}

void TestDraggableQuickView::windowsXpMasksToTheSize()
{
    Fixture xp(QSysInfo::WV_XP);
    QVERIFY(!(xp.view.flags() & Qt::FramelessWindowHint));
    QTRY_COMPARE(xp.view.mask(), QRegion(0, 0, 300, 200));
    xp.view.resize(250, 120);
    QTRY_COMPARE(xp.view.mask(), QRegion(0, 0, 250, 120));
    // With the mask taken away and the size unchanged, display() has to set it again by itself,
    // and before it returns, since the next comparison does not wait.
    xp.view.setMask(QRegion());
    xp.view.display();
    QCOMPARE(xp.view.mask(), QRegion(0, 0, 250, 120));

    Fixture other(QSysInfo::WV_WINDOWS7);
    other.view.resize(250, 120);
    other.view.display();
    QVERIFY(other.view.mask().isEmpty());
}

void TestDraggableQuickView::displayShowsAndActivates()
{
    DraggableQuickView view(true);
    view.resize(100, 100);
    view.display();
    QVERIFY(view.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.display(); // again on a shown view: still visible and active
    QVERIFY(view.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&view));
}

QTEST_MAIN(TestDraggableQuickView)
#include "tst_draggablequickview.moc"
