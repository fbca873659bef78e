/*
 * Calls SceneGraphChoice::choose once per data row with one of two fake OpenGL probes, then
 * compares the name it returns, the backend Qt Quick reports afterwards and the number of probe
 * calls. The counter, the backend and the environment variables belong to the whole process, so
 * init() and cleanup() reset them around each row.
 */
#include "app/scenegraphchoice.h"

#include <QQuickWindow>
#include <QtTest>

namespace {

// The probes are plain functions with no state of their own, so their calls are counted here.
int probes = 0;
bool openGLFails()
{
    ++probes;
    return false;
}
bool openGLWorks()
{
    ++probes;
    return true;
}

} // namespace

// The scene graph is chosen before the first view: software only when the
// user named none and OpenGL gives no context.
class TestSceneGraphChoice : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choose_data();
    void choose();
};

void TestSceneGraphChoice::init()
{
    probes = 0;
    // Drops the backend an earlier row chose, which would otherwise still be reported in a row
    // that expects none.
    QQuickWindow::setSceneGraphBackend(QString());
}

void TestSceneGraphChoice::cleanup()
{
    qunsetenv("QMLSCENE_DEVICE");
    // Puts back what choose() unsets at its start.
    qputenv("QT_QUICK_BACKEND", "software");
}

void TestSceneGraphChoice::choose_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("works");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("probed");

    QTest::newRow("no OpenGL") << QByteArray() << QByteArray() << false << "software" << 1;
    QTest::newRow("OpenGL works") << QByteArray() << QByteArray() << true << "" << 1;
    QTest::newRow("empty QT_QUICK_BACKEND counts as none")
        << QByteArray("QT_QUICK_BACKEND") << QByteArray() << false << "software" << 1;
    // The probe would fail here, yet no backend is chosen and the probe is not even called.
    QTest::newRow("user's QT_QUICK_BACKEND wins")
        << QByteArray("QT_QUICK_BACKEND") << QByteArray("openvg") << false << "" << 0;
    QTest::newRow("user's QMLSCENE_DEVICE wins")
        << QByteArray("QMLSCENE_DEVICE") << QByteArray("softwarecontext") << false << "" << 0;
}

void TestSceneGraphChoice::choose()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, works);
    QFETCH(QString, backend);
    QFETCH(int, probed);

    // The runner names the software scene graph for every test.
    qunsetenv("QT_QUICK_BACKEND");
    if (!variable.isEmpty())
        qputenv(variable.constData(), value);
    // Registered only for rows that end in software: an announced message that never comes fails
    // the test.
    if (!backend.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
            "No OpenGL context could be made: the views use Qt Quick's software scene graph");
    QCOMPARE(SceneGraphChoice::choose(works ? &openGLWorks : &openGLFails), backend);
    QCOMPARE(QQuickWindow::sceneGraphBackend(), backend);
    QCOMPARE(probes, probed);
}

QTEST_MAIN(TestSceneGraphChoice)
#include "tst_scenegraphchoice.moc"
