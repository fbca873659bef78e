#include <QProcess>
#include <QSettings>
#include <QUuid>
#include <QtTest>

// The real executable, started as the session starts it, headless.
class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startupRunWritesTheSettingsAndLoadsCleanly();
    void firstRunCopiesTheSiblingsIdentifier();

private:
    // Runs the widget with "startup" for two seconds and returns what it printed.
    static QString runForTwoSeconds();
    static QSettings store()
    {
        return QSettings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
    }
};

void TestSmoke::init()
{
    store().clear();
    QSettings(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro")).clear();
}

QString TestSmoke::runForTwoSeconds()
{
    QProcess widget;
    widget.setProcessChannelMode(QProcess::MergedChannels);
    widget.start(QStringLiteral(DRAVIKORLIMO_PATH), { QStringLiteral("startup") });
    if (!widget.waitForStarted())
        return QStringLiteral("not started: ") + widget.errorString();
    QTest::qWait(2000);
    widget.terminate();
    if (!widget.waitForFinished(5000)) {
        widget.kill();
        widget.waitForFinished();
    }
    return QString::fromLocal8Bit(widget.readAll());
}

void TestSmoke::startupRunWritesTheSettingsAndLoadsCleanly()
{
    for (int launch = 1; launch <= 2; ++launch) {
        const QString output = runForTwoSeconds();
        // Every QML warning names the document it comes from.
        QVERIFY2(!output.contains(QLatin1String("qrc:/")), qPrintable(output));
        QVERIFY2(!output.contains(QLatin1String("Error")), qPrintable(output));

        QSettings settings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
        QVERIFY(!settings.value(QStringLiteral("Uuid")).value<QUuid>().isNull());
        QCOMPARE(settings.value(QStringLiteral("OSType")).toString(), QStringLiteral("Windows"));
        QVERIFY(settings.value(QStringLiteral("OSVersion")).isValid());
        QVERIFY(settings.value(QStringLiteral("OSVersionReadable")).isValid());
        QCOMPARE(settings.value(QStringLiteral("LaunchCounter")).toInt(), launch);
    }
}

void TestSmoke::firstRunCopiesTheSiblingsIdentifier()
{
    const QString siblingUuid = QUuid::createUuid().toString();
    QSettings(QStringLiteral("Dravik Pastrel"), QStringLiteral("Quentaro"))
        .setValue(QStringLiteral("Uuid"), siblingUuid);
    runForTwoSeconds();
    QCOMPARE(store().value(QStringLiteral("Uuid")).toString(), siblingUuid);
    QCOMPARE(store().value(QStringLiteral("LaunchCounter")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
