#include "trayservice.h"

#include "service/badgefont.h"

#include <QIcon>
#include <QImage>
#include <QtTest>

#include <memory>

// The badge on the tray icon, the counters it stores, the reminder balloon
// and when the views are asked to query the store again.
class TestRefresh : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noWaitingPatientGivesThePlainPicture_data();
    void noWaitingPatientGivesThePlainPicture();
    void badgeShowsTheCountInTheLowerRight_data();
    void badgeShowsTheCountInTheLowerRight();
    void badgeTextsCapAt99();
    void balloonRuleOverTicks_data();
    void balloonRuleOverTicks();
    void balloonTexts_data();
    void balloonTexts();
    void unsupportedBalloonsStillFollowTheRule();
    void firstRefreshShowsBalloonAndBadge();
    void needRefreshNeverShowsABalloon();
    void autoRefreshOnAnotherDate_data();
    void autoRefreshOnAnotherDate();
    void newDayBalloonReadsTheCountBeforeTheRefresh();

private:
    QImage iconImage() const
    {
        return service->trayIcon->icon().pixmap(128, 128).toImage().convertToFormat(
            QImage::Format_ARGB32);
    }
    int mainRefreshes() const { return service->mainRoot()->property("refreshCalls").toInt(); }
    int listRefreshes() const { return service->listRoot()->property("refreshCalls").toInt(); }
    std::unique_ptr<TrayService> service;
    QImage plain;
};

namespace {

// Whether the badge text turned that pixel of the icon white.
bool whiteTextAt(const QImage &icon, const QImage &plain, int x, int y)
{
    const QRgb pixel = icon.pixel(x, y);
    return qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230 && qAlpha(pixel) > 230
        && pixel != plain.pixel(x, y);
}

// The pixels that the badge text turned white, as a box.
QRect whiteText(const QImage &icon, const QImage &plain)
{
    QRect box;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (whiteTextAt(icon, plain, x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Those of them outside the badge's disc (90 across, in the icon's lower
// right corner): text that the disc does not hold.
int whiteTextOutsideDisc(const QImage &icon, const QImage &plain)
{
    const QPointF centre(83.0, 83.0);
    const qreal radius = 45.0;
    int outside = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QPointF offset = QPointF(x + 0.5, y + 0.5) - centre;
            if (whiteTextAt(icon, plain, x, y)
                && QPointF::dotProduct(offset, offset) > radius * radius)
                ++outside;
        }
    }
    return outside;
}

// Whether two pictures differ anywhere in the given area.
bool differIn(const QImage &a, const QImage &b, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
        }
    }
    return false;
}

} // namespace

void TestRefresh::init()
{
    clearServiceStore();
    service.reset(new TrayService);
    service->useFixtureDocuments();
    service->lastRefreshDate = service->today;
    // Through a pixmap, as the icon goes, so that both meet the same rounding.
    plain = QPixmap(QStringLiteral(":/images/tray.png"))
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(plain.size(), QSize(128, 128));
}

void TestRefresh::cleanup()
{
    service.reset();
}

void TestRefresh::noWaitingPatientGivesThePlainPicture_data()
{
    QTest::addColumn<bool>("withCounts");
    QTest::addColumn<int>("total");

    QTest::newRow("no waiting patient") << true << 12;
    QTest::newRow("empty register") << true << 0;
    // A document that failed to give the counts counts as 0.
    QTest::newRow("no counts in the document") << false << 0;
}

void TestRefresh::noWaitingPatientGivesThePlainPicture()
{
    QFETCH(bool, withCounts);
    QFETCH(int, total);

    if (withCounts) {
        service->setCounts(0, total);
    } else {
        service->mainView->setSource(QUrl::fromLocalFile(
            QStringLiteral(TESTS_SOURCE_DIR "/service/fixtures/ListDocument.qml")));
    }
    serviceStore().setValue(QStringLiteral("PatientsWaitingCounter"), 9);
    serviceStore().setValue(QStringLiteral("PatientsCounter"), 9);

    QTest::ignoreMessage(QtDebugMsg, "Refreshing icon.");
    QTest::ignoreMessage(QtDebugMsg, "icon 0.");
    service->refreshIcon();

    QCOMPARE(iconImage(), plain);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 0);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), total);
}

void TestRefresh::badgeShowsTheCountInTheLowerRight_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<int>("characters");

    QTest::newRow("1") << 1 << "icon 1" << 1;
    QTest::newRow("7") << 7 << "icon 7" << 1;
    QTest::newRow("42") << 42 << "icon 42" << 2;
    QTest::newRow("99") << 99 << "icon 99" << 2;
    QTest::newRow("100") << 100 << "icon 100" << 3;
    QTest::newRow("250") << 250 << "icon 250" << 3;
}

void TestRefresh::badgeShowsTheCountInTheLowerRight()
{
    QFETCH(int, number);
    QFETCH(QString, trace);
    QFETCH(int, characters);

    service->setCounts(number, 300);
    QTest::ignoreMessage(QtDebugMsg, "Refreshing icon.");
    QTest::ignoreMessage(QtDebugMsg, trace.toLatin1().constData());
    service->refreshIcon();

    const QImage icon = iconImage();
    QCOMPARE(icon.size(), QSize(128, 128));
    // Above and left of the 90 x 90 badge the tray picture is untouched.
    QVERIFY(!differIn(icon, plain, QRect(0, 0, 128, 38)));
    QVERIFY(!differIn(icon, plain, QRect(0, 38, 38, 90)));
    // The text is white, centred on the badge and whole inside its disc.
    const QRect text = whiteText(icon, plain);
    QVERIFY(!text.isEmpty());
    QVERIFY(QRect(38, 38, 90, 90).contains(text));
    QVERIFY2(qAbs(text.center().x() - 83) <= 6, qPrintable(QString::number(text.center().x())));
    QVERIFY2(qAbs(text.center().y() - 83) <= 12, qPrintable(QString::number(text.center().y())));
    QCOMPARE(whiteTextOutsideDisc(icon, plain), 0);
    // Drawn in the badge's own font, whose size is in points at the badge
    // picture's resolution: about as high as that font's metrics say (the
    // faintest edges of the ink are not white).
    QImage badge = QImage(QStringLiteral(":/images/counter-big.png"))
                       .scaled(90, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString shown = number > 99 ? QStringLiteral("99+") : QString::number(number);
    const QFont font = BadgeFont::fitted(shown, &badge);
    const qreal inked = QFontMetricsF(font, &badge).tightBoundingRect(shown).height();
    QVERIFY2(text.height() >= 0.85 * inked && text.height() <= inked + 2,
        qPrintable(QStringLiteral("%1 high, %2 at %3 points")
                       .arg(text.height())
                       .arg(inked)
                       .arg(font.pointSize())));
    // Two or three characters stand on both sides of the centre.
    if (characters > 1) {
        QVERIFY2(text.left() < 83 - 15 && text.right() > 83 + 15,
            qPrintable(QStringLiteral("%1 to %2").arg(text.left()).arg(text.right())));
    }

    // Both counters, every time.
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), number);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 300);
}

void TestRefresh::badgeTextsCapAt99()
{
    auto badgeFor = [this](int number) {
        service->setCounts(number, number);
        service->refreshIcon();
        return iconImage();
    };
    const QImage one = badgeFor(1);
    const QImage ninetyNine = badgeFor(99);
    const QImage hundred = badgeFor(100);
    const QImage many = badgeFor(250);

    // "99+" for anything above 99, which fills the badge as "99" does, and
    // "1" narrower than both.
    QCOMPARE(many, hundred);
    QVERIFY(hundred != ninetyNine);
    QVERIFY(whiteText(one, plain).width() < whiteText(ninetyNine, plain).width());
    QVERIFY(whiteText(ninetyNine, plain).width() <= whiteText(hundred, plain).width());

    // Back to no waiting patient: the plain picture again.
    QCOMPARE(badgeFor(0), plain);
}

void TestRefresh::balloonRuleOverTicks_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<bool>>("balloons");

    QTest::newRow("unchanged 3") << QList<int> { 3, 3, 3, 3 }
                                 << QList<bool> { true, false, true, false };
    QTest::newRow("3 then 4") << QList<int> { 3, 4 } << QList<bool> { true, true };
    QTest::newRow("3, 3 then 4") << QList<int> { 3, 3, 4 } << QList<bool> { true, false, true };
    QTest::newRow("down to 0 and back")
        << QList<int> { 3, 0, 3 } << QList<bool> { true, false, true };
    QTest::newRow("none waiting") << QList<int> { 0, 0 } << QList<bool> { false, false };
    QTest::newRow("negative count") << QList<int> { -2 } << QList<bool> { false };
}

void TestRefresh::balloonRuleOverTicks()
{
    QFETCH(QList<int>, counts);
    QFETCH(QList<bool>, balloons);

    for (int i = 0; i < counts.size(); ++i) {
        service->setCounts(counts.at(i), 10);
        service->mainRoot()->setProperty("storedWaiting", counts.at(i));
        const int before = service->shown.size();
        service->autoRefresh();
        QCOMPARE(service->shown.size() - before, balloons.at(i) ? 1 : 0);
    }
    // Same day all along: the views were never asked to refresh.
    QCOMPARE(mainRefreshes(), 0);
    QCOMPARE(listRefreshes(), 0);
}

void TestRefresh::balloonTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");

    QTest::newRow("1") << 1 << "Vous avez 1 patient en attente";
    QTest::newRow("2") << 2 << "Vous avez 2 patients en attente";
    QTest::newRow("250") << 250 << "Vous avez 250 patients en attente";
}

void TestRefresh::balloonTexts()
{
    QFETCH(int, number);
    QFETCH(QString, message);

    service->setCounts(number, number);
    service->notifyWaitingPatients();
    QCOMPARE(service->shown.size(), 1);
    QCOMPARE(service->shown.first().first, QStringLiteral("Orlimo"));
    QCOMPARE(service->shown.first().second, message);
    QCOMPARE(service->lastWaitingCount, number);
}

void TestRefresh::unsupportedBalloonsStillFollowTheRule()
{
    service->balloons = false;
    service->setCounts(3, 3);
    const QList<int> expected { 3, 0, 3 };
    for (int count : expected) {
        service->notifyWaitingPatients();
        QCOMPARE(service->lastWaitingCount, count);
    }
    QVERIFY(service->shown.isEmpty());
}

void TestRefresh::firstRefreshShowsBalloonAndBadge()
{
    service->setCounts(2, 5);
    service->firstRefresh();
    QCOMPARE(service->shown.size(), 1);
    QCOMPARE(service->shown.first().second, QStringLiteral("Vous avez 2 patients en attente"));
    QVERIFY(iconImage() != plain);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 2);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 5);
    // Neither view is asked to query the store: the document has just counted.
    QCOMPARE(mainRefreshes(), 0);
    QCOMPARE(listRefreshes(), 0);
}

void TestRefresh::needRefreshNeverShowsABalloon()
{
    service->lastWaitingCount = 5;
    service->lastRefreshDate = service->today.addDays(-3);
    service->mainRoot()->setProperty("storedWaiting", 3);
    service->mainRoot()->setProperty("storedTotal", 8);

    service->refreshViews();
    QVERIFY(service->shown.isEmpty());
    QCOMPARE(service->lastWaitingCount, 5);
    QCOMPARE(service->lastRefreshDate, service->today);
    QCOMPARE(mainRefreshes(), 1);
    QCOMPARE(listRefreshes(), 1);
    // The new counts are read after the document's refresh.
    QVERIFY(iconImage() != plain);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 3);
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsCounter")).toInt(), 8);

    // The next hourly tick may show it.
    service->autoRefresh();
    QCOMPARE(service->shown.size(), 1);
    QCOMPARE(service->shown.first().second, QStringLiteral("Vous avez 3 patients en attente"));
}

void TestRefresh::autoRefreshOnAnotherDate_data()
{
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("refreshes");

    QTest::newRow("same day") << QDate(2031, 3, 5) << QDate(2031, 3, 5) << false;
    QTest::newRow("next day") << QDate(2031, 3, 5) << QDate(2031, 3, 6) << true;
    QTest::newRow("same day of the next month") << QDate(2031, 3, 5) << QDate(2031, 4, 5) << true;
    QTest::newRow("same day of the next year") << QDate(2031, 3, 5) << QDate(2032, 3, 5) << true;
    QTest::newRow("clock set back a day") << QDate(2031, 3, 6) << QDate(2031, 3, 5) << true;
}

void TestRefresh::autoRefreshOnAnotherDate()
{
    QFETCH(QDate, last);
    QFETCH(QDate, today);
    QFETCH(bool, refreshes);

    service->lastRefreshDate = last;
    service->today = today;
    service->mainRoot()->setProperty("storedWaiting", 4);
    service->autoRefresh();

    QCOMPARE(mainRefreshes(), refreshes ? 1 : 0);
    QCOMPARE(listRefreshes(), refreshes ? 1 : 0);
    QCOMPARE(service->lastRefreshDate, refreshes ? today : last);
    QCOMPARE(iconImage() != plain, refreshes);

    // Once refreshed, the next tick of that day leaves the views alone.
    service->autoRefresh();
    QCOMPARE(mainRefreshes(), refreshes ? 1 : 0);
}

void TestRefresh::newDayBalloonReadsTheCountBeforeTheRefresh()
{
    service->setCounts(3, 3);
    service->mainRoot()->setProperty("storedWaiting", 4);
    service->today = service->lastRefreshDate.addDays(1);

    service->autoRefresh();
    QCOMPARE(service->shown.size(), 1);
    QCOMPARE(service->shown.last().second, QStringLiteral("Vous avez 3 patients en attente"));
    QCOMPARE(serviceStore().value(QStringLiteral("PatientsWaitingCounter")).toInt(), 4);

    // The new day's count reaches the balloon at the next tick.
    service->autoRefresh();
    QCOMPARE(service->shown.size(), 2);
    QCOMPARE(service->shown.last().second, QStringLiteral("Vous avez 4 patients en attente"));
}

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
