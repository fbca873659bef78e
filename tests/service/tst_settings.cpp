#include "platform/osversion.h"
#include "service/widgetservice.h"

#include <QSettings>
#include <QUuid>
#include <QtTest>

// The installation identity and the start-up counters that construction
// leaves in the settings store.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstRunCopiesTheSiblingsIdentifier_data();
    void firstRunCopiesTheSiblingsIdentifier();
    void firstRunWithoutSiblingMakesANewIdentifier();
    void laterRunsKeepTheIdentifierAndCount();
    void removedIdentifierMakesAFirstRunAgain();
    void launchCounterThatIsNoNumberRestarts();
    void systemKeys();

private:
    static QSettings store()
    {
        return QSettings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
    }
    static void startService() { WidgetService service(nullptr); }
};

void TestSettings::init()
{
    QSettings own(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
    own.clear();
    QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
    sibling.clear();
}

void TestSettings::firstRunCopiesTheSiblingsIdentifier_data()
{
    QTest::addColumn<QVariant>("siblingUuid");
    const QUuid uuid = QUuid::createUuid();
    QTest::newRow("stored as a QUuid") << QVariant(uuid);
    QTest::newRow("stored as text") << QVariant(uuid.toString());
    QTest::newRow("text that is no identifier") << QVariant(QStringLiteral("not-a-uuid"));
}

void TestSettings::firstRunCopiesTheSiblingsIdentifier()
{
    QFETCH(QVariant, siblingUuid);
    {
        QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        sibling.setValue(QStringLiteral("Uuid"), siblingUuid);
    }
    startService();

    const QVariant stored = store().value(QStringLiteral("Uuid"));
    QCOMPARE(stored.userType(), siblingUuid.userType());
    QCOMPARE(stored, siblingUuid);
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 1);

    // Nothing is ever written to the sibling's store.
    QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
    QCOMPARE(sibling.allKeys(), QStringList { QStringLiteral("Uuid") });
}

void TestSettings::firstRunWithoutSiblingMakesANewIdentifier()
{
    startService();
    const QVariant stored = store().value(QStringLiteral("Uuid"));
    QCOMPARE(stored.userType(), qMetaTypeId<QUuid>());
    QVERIFY(!stored.value<QUuid>().isNull());
}

void TestSettings::laterRunsKeepTheIdentifierAndCount()
{
    startService();
    const QVariant first = store().value(QStringLiteral("Uuid"));
    {
        // A sibling that appears later is not read any more.
        QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        sibling.setValue(QStringLiteral("Uuid"), QUuid::createUuid().toString());
    }
    startService();
    QCOMPARE(store().value(QStringLiteral("Uuid")), first);
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 2);
    startService();
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 3);
}

void TestSettings::removedIdentifierMakesAFirstRunAgain()
{
    startService();
    const QVariant first = store().value(QStringLiteral("Uuid"));
    store().remove(QStringLiteral("Uuid"));
    const QString siblingUuid = QUuid::createUuid().toString();
    {
        QSettings sibling(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"));
        sibling.setValue(QStringLiteral("Uuid"), siblingUuid);
    }
    startService();
    QCOMPARE(store().value(QStringLiteral("Uuid")).toString(), siblingUuid);
    QVERIFY(store().value(QStringLiteral("Uuid")) != first);
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 2);
}

void TestSettings::launchCounterThatIsNoNumberRestarts()
{
    store().setValue(QStringLiteral("LaunchCounter"), QStringLiteral("many"));
    startService();
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 1);
}

void TestSettings::systemKeys()
{
    store().setValue(QStringLiteral("OSVersionReadable"), QStringLiteral("stale"));
    startService();
    QCOMPARE(store().value(QStringLiteral("OSType")).toString(), QStringLiteral("Windows"));
    QCOMPARE(store().value(QStringLiteral("OSVersion")).toInt(), int(QSysInfo::windowsVersion()));
    QCOMPARE(store().value(QStringLiteral("OSVersionReadable")).toString(),
        OsVersion::readableName(QSysInfo::windowsVersion()));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
