/*
 * Checks the text that readableName() gives for a version number, one table row for each number,
 * with a shared fallback text for numbers it does not name.
 */
#include "platform/osversion.h"

#include <QtTest>

class TestOsVersion : public QObject {
    Q_OBJECT
private slots:
    void readableName_data();
    void readableName();
};

void TestOsVersion::readableName_data()
{
    // A plain int, so that rows can also pass numbers that stand for no known version.
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("readable");

    QTest::newRow("NT") << 0x0010 << "NT (4.0)";
    QTest::newRow("2000") << 0x0020 << "2000 (5.0)";
    QTest::newRow("XP") << 0x0030 << "XP (5.1)";
    QTest::newRow("2003") << 0x0040 << "Server 2003, Server 2003 R2, Home Server, XP Pro x64 (5.2)";
    QTest::newRow("Vista") << 0x0080 << "Vista, Server 2008 (6.0)";
    QTest::newRow("7") << 0x0090 << "7, Server 2008 R2 (6.1)";
    QTest::newRow("8") << 0x00a0 << "8 (6.2)";
    QTest::newRow("8.1") << 0x00b0 << "8.1 (6.3)";
    QTest::newRow("CE") << 0x0100 << "CE";
    QTest::newRow("CE .NET") << 0x0200 << "CE .NET";
    QTest::newRow("CE 5") << 0x0300 << "CE 5.x";
    QTest::newRow("CE 6") << 0x0400 << "CE 6.x";
    QTest::newRow("none") << 0 << "Unknown version";
    QTest::newRow("outside the table") << 2 << "Unknown version";
    // One step of 0x10 past the 8.1 row: the fallback also applies right after the last named
    // number of that run, not just to zero or to odd values such as 2.
    QTest::newRow("Windows 10") << 0x00c0 << "Unknown version";
}

void TestOsVersion::readableName()
{
    QFETCH(int, version);
    QFETCH(QString, readable);
    QCOMPARE(OsVersion::readableName(version), readable);
}

QTEST_APPLESS_MAIN(TestOsVersion)
#include "tst_osversion.moc"
