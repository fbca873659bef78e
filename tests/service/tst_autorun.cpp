#include "service/autorunentry.h"
#include "trayservice.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Starting with the session: the entry that the first run writes, the two
// check marks that follow the user's choice, and what the entry starts.
class TestAutorun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunWritesTheEntry();
    void laterRunsKeepTheUsersChoice();
    void tickingEitherItem_data();
    void tickingEitherItem();
    void failedWriteStillSetsBothMarks_data();
    void failedWriteStillSetsBothMarks();
    void askingForTheCurrentStateChangesNothing_data();
    void askingForTheCurrentStateChangesNothing();
    void entryPointingElsewhereCountsAsEnabled();
    void untickingLeavesOtherEntriesAlone();
    void entryStartsTheShippedProgramHidden();
    void applicationReferenceComesFirst();

private:
    void startService();
    std::unique_ptr<TrayService> service;
};

namespace {

QString entryFile()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))
        + QStringLiteral("/autostart/DravikOrlimo.desktop");
}

QString execLine()
{
    QFile file(entryFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList exec = lines.filter(QRegularExpression(QStringLiteral("^Exec=")));
    return exec.size() == 1 ? exec.first().mid(5) : QString();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

void TestAutorun::init()
{
    clearServiceStore();
    QFile::remove(entryFile());
}

void TestAutorun::cleanup()
{
    service.reset();
    // A test may have put a plain file where the autostart folder goes.
    const QString folder = QFileInfo(entryFile()).absolutePath();
    if (QFileInfo(folder).isFile())
        QFile::remove(folder);
}

void TestAutorun::startService()
{
    service.reset(new TrayService);
}

void TestAutorun::firstRunWritesTheEntry()
{
    QVERIFY(!QFile::exists(entryFile()));
    startService();
    QVERIFY(QFile::exists(entryFile()));
    QVERIFY(service->autorunEntry->isEnabled());
    QVERIFY(service->autorunAction->isChecked());
}

void TestAutorun::laterRunsKeepTheUsersChoice()
{
    startService();
    service->setAutorun(false);
    QVERIFY(!QFile::exists(entryFile()));

    // Off stays off at the next start; the menu item shows it.
    startService();
    QVERIFY(!QFile::exists(entryFile()));
    QVERIFY(!service->autorunAction->isChecked());
}

void TestAutorun::tickingEitherItem_data()
{
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("tray menu item") << true;
    QTest::newRow("main view's menu item") << false;
}

void TestAutorun::tickingEitherItem()
{
    QFETCH(bool, fromTray);
    startService();
    // A document whose own check mark echoes every change, as main.qml's.
    service->useFixtureDocuments();
    QObject *document = service->mainRoot();
    connect(document, SIGNAL(autorun(bool)), service.get(), SLOT(setAutorun(bool)));
    connect(service.get(), SIGNAL(autorunChanged(QVariant)), document, SLOT(setAutorun(QVariant)));
    document->setProperty("autorunMark", true);

    QSignalSpy changes(service.get(), SIGNAL(autorunChanged(QVariant)));
    QSignalSpy documentEchoes(document, SIGNAL(autorun(bool)));
    for (bool value : { false, true, false }) {
        changes.clear();
        documentEchoes.clear();
        if (fromTray) {
            service->autorunAction->trigger();
        } else {
            document->setProperty("autorunMark", value);
            QVERIFY(QMetaObject::invokeMethod(document, "autorun", Q_ARG(bool, value)));
        }

        QCOMPARE(QFile::exists(entryFile()), value);
        QCOMPARE(service->autorunAction->isChecked(), value);
        QCOMPARE(document->property("autorunMark").toBool(), value);
        // One change each way, and the echo ends at the first return.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first(), QVariant(value));
        QCOMPARE(documentEchoes.count(), 1);
    }
}

void TestAutorun::failedWriteStillSetsBothMarks_data()
{
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("tray menu item") << true;
    QTest::newRow("main view's menu item") << false;
}

void TestAutorun::failedWriteStillSetsBothMarks()
{
    QFETCH(bool, fromTray);
    // A plain file where the folder should be: no entry can be written, not
    // even by root.
    const QString folder = QFileInfo(entryFile()).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    writeFile(folder, "in the way");
    startService();
    QVERIFY(!service->autorunEntry->isEnabled());
    QVERIFY(!service->autorunAction->isChecked());
    service->useFixtureDocuments();
    QObject *document = service->mainRoot();
    connect(document, SIGNAL(autorun(bool)), service.get(), SLOT(setAutorun(bool)));
    connect(service.get(), SIGNAL(autorunChanged(QVariant)), document, SLOT(setAutorun(QVariant)));

    QSignalSpy changes(service.get(), SIGNAL(autorunChanged(QVariant)));
    if (fromTray) {
        service->autorunAction->trigger();
    } else {
        document->setProperty("autorunMark", true);
        QVERIFY(QMetaObject::invokeMethod(document, "autorun", Q_ARG(bool, true)));
    }

    // Both marks show the asked value, not what the entry holds; the
    // re-entered call tries once more, and then the echo ends.
    QVERIFY(!service->autorunEntry->isEnabled());
    QVERIFY(service->autorunAction->isChecked());
    QVERIFY(document->property("autorunMark").toBool());
    QCOMPARE(changes.count(), 2);
    for (const QList<QVariant> &change : changes)
        QCOMPARE(change.first(), QVariant(true));
}

void TestAutorun::askingForTheCurrentStateChangesNothing_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("enable while present") << true;
    QTest::newRow("disable while absent") << false;
}

void TestAutorun::askingForTheCurrentStateChangesNothing()
{
    QFETCH(bool, present);
    startService();
    if (!present)
        QFile::remove(entryFile());
    // The check mark is left as it was, even when it disagrees.
    service->autorunAction->blockSignals(true);
    service->autorunAction->setChecked(!present);
    service->autorunAction->blockSignals(false);
    const QString before = execLine();

    QSignalSpy changes(service.get(), SIGNAL(autorunChanged(QVariant)));
    service->setAutorun(present);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(QFile::exists(entryFile()), present);
    QCOMPARE(execLine(), before);
    QCOMPARE(service->autorunAction->isChecked(), !present);
}

void TestAutorun::entryPointingElsewhereCountsAsEnabled()
{
    serviceStore().setValue(QStringLiteral("Uuid"), QStringLiteral("{not-a-first-run}"));
    const QByteArray elsewhere("[Desktop Entry]\nType=Application\nName=X\nExec=/usr/bin/other\n");
    writeFile(entryFile(), elsewhere);
    startService();
    QVERIFY(service->autorunAction->isChecked());

    // Enabling leaves it untouched; unticking removes it.
    QSignalSpy changes(service.get(), SIGNAL(autorunChanged(QVariant)));
    service->setAutorun(true);
    QFile file(entryFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), elsewhere);
    file.close();
    QCOMPARE(changes.count(), 0);

    service->autorunAction->trigger();
    QVERIFY(!QFile::exists(entryFile()));
    QCOMPARE(changes.count(), 1);
}

void TestAutorun::untickingLeavesOtherEntriesAlone()
{
    const QString sibling
        = QFileInfo(entryFile()).absolutePath() + QStringLiteral("/DravikPastrel.desktop");
    writeFile(sibling, "[Desktop Entry]\nType=Application\nName=Pastrel\nExec=/opt/p\n");
    startService();
    service->setAutorun(false);
    QVERIFY(!QFile::exists(entryFile()));
    QVERIFY(QFile::exists(sibling));
}

void TestAutorun::entryStartsTheShippedProgramHidden()
{
    startService();
    // The shipped name beside the running executable, whatever this one is
    // called, and the argument that keeps the main view hidden.
    const QString program
        = QCoreApplication::applicationDirPath() + QStringLiteral("/DravikOrlimo");
    QCOMPARE(AutorunEntry::target(), program);
    QCOMPARE(execLine(), QLatin1Char('"') + program + QStringLiteral("\" startup"));
}

void TestAutorun::applicationReferenceComesFirst()
{
    const QString reference = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))
        + QStringLiteral("/applications/Quentaro SAS/Dravik Orlimo.appref-ms");
    writeFile(reference, "reference");
    QCOMPARE(AutorunEntry::target(), reference);

    AutorunEntry entry;
    entry.setEnabled(true);
    // A path with spaces stays one quoted item.
    QCOMPARE(execLine(), QLatin1Char('"') + reference + QStringLiteral("\" startup"));
    QFile::remove(reference);
}

QTEST_MAIN(TestAutorun)
#include "tst_autorun.moc"
