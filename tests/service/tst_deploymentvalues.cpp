/*
 * Checks the map of deployment values in three situations: with no file named in the environment,
 * with a file that overrides one key, and as handed to a QML context. The path travels in
 * ORLIMO_DEPLOYMENT_FILE, which the tests set and unset within one process, so the values must be
 * read afresh at each call rather than kept from the first.
 */
#include "service/deploymentvalues.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

// The values fixed for a deployment, and how a deployment file overrides them.
class TestDeploymentValues : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void defaultsWithoutAFile();
    void fileOverrides_data();
    void fileOverrides();
    void documentsReceiveThem();

private:
    QTemporaryDir folder;
};

void TestDeploymentValues::cleanup()
{
    // Runs after each data row too, so the next row takes its defaults with no file in force.
    qunsetenv("ORLIMO_DEPLOYMENT_FILE");
}

void TestDeploymentValues::defaultsWithoutAFile()
{
    const QVariantMap values = DeploymentValues::all();
    // A QVariantMap gives its keys in sorted order, so the expected list is alphabetical.
    // Comparing the whole list also catches a key too many.
    QCOMPARE(values.keys(),
        (QStringList { QStringLiteral("CustomerServiceEmail"),
            QStringLiteral("CustomerServicePhone"), QStringLiteral("FirmSiteUrl"),
            QStringLiteral("PatientInfoSiteUrl"), QStringLiteral("PharmacovigilanceEmail"),
            QStringLiteral("PharmacovigilancePhone"), QStringLiteral("SmsServiceUrl"),
            QStringLiteral("StatisticsHost") }));
    // Placeholders only, under the reserved domain.
    for (const QString &key : { QStringLiteral("StatisticsHost"), QStringLiteral("SmsServiceUrl"),
             QStringLiteral("FirmSiteUrl"), QStringLiteral("CustomerServiceEmail") })
        QVERIFY2(
            values.value(key).toString().contains(QStringLiteral(".example")), qPrintable(key));
}

void TestDeploymentValues::fileOverrides_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray("StatisticsHost=127.0.0.1:8443") << "StatisticsHost"
                           << "127.0.0.1:8443";
    QTest::newRow("quoted comma") << QByteArray("SmsServiceUrl=\"https://sms.test/a,b\"")
                                  << "SmsServiceUrl"
                                  << "https://sms.test/a,b";
    QTest::newRow("unquoted comma")
        << QByteArray("SmsServiceUrl=https://sms.test/?ids=1,2") << "SmsServiceUrl"
        << "https://sms.test/?ids=1,2";
    // A key present with nothing after the sign counts as an override: the result is empty, not
    // the default.
    QTest::newRow("empty") << QByteArray("FirmSiteUrl=") << "FirmSiteUrl"
                           << "";
}

void TestDeploymentValues::fileOverrides()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, value);

    // Taken before the variable is set below, as the same call returns the overridden values
    // afterwards.
    const QVariantMap defaults = DeploymentValues::all();
    // A file of its own per row: QSettings caches what it has read.
    const QString path = folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(line + "\nUnknownKey=ignored\n");
    // Closing flushes the buffered text to disk, so the file is complete before anything reads it.
    file.close();
    qputenv("ORLIMO_DEPLOYMENT_FILE", QFile::encodeName(path));

    QCOMPARE(DeploymentValues::value(key), value);
    // The others keep their defaults, and nothing else comes in.
    QVariantMap expected = defaults;
    // For a known key this replaces the default, so the expected map keeps its size and UnknownKey
    // would make the comparison fail.
    expected.insert(key, value);
    QCOMPARE(DeploymentValues::all(), expected);
}

void TestDeploymentValues::documentsReceiveThem()
{
    QQmlEngine engine;
    QQmlContext context(&engine);
    DeploymentValues::exposeTo(&context);
    const QVariant pointFactor = context.contextProperty(QStringLiteral("point_factor"));
    QCOMPARE(pointFactor.userType(), int(QMetaType::Int));
    QCOMPARE(pointFactor.toInt(), 1);
    QCOMPARE(
        context.contextProperty(QStringLiteral("deployment")).toMap(), DeploymentValues::all());
}

QTEST_MAIN(TestDeploymentValues)
#include "tst_deploymentvalues.moc"
