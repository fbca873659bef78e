/*
 * Runs StartupArgument::showsMainView over a table of argument lists: the main view is held back
 * only when the item right after the program path is exactly "startup".
 */
#include "app/startupargument.h"

#include <QtTest>

class TestStartupArgument : public QObject {
    Q_OBJECT
private slots:
    void showsMainView_data();
    void showsMainView();
};

void TestStartupArgument::showsMainView_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");

    // Item 0 is the program's own path, so the word that counts is item 1.
    const QString exe = QStringLiteral("C:/Programs/W/DravikOrlimo.exe");
    QTest::newRow("no argument") << QStringList { exe } << true;
    QTest::newRow("startup") << QStringList { exe, "startup" } << false;
    QTest::newRow("startup, further arguments ignored")
        << QStringList { exe, "startup", "x" } << false;
    // This row and the next three with a near miss or a misplaced word must show the view.
    QTest::newRow("other letter case") << QStringList { exe, "Startup" } << true;
    QTest::newRow("leading dash") << QStringList { exe, "-startup" } << true;
    QTest::newRow("leading slash") << QStringList { exe, "/startup" } << true;
    QTest::newRow("startup as second argument") << QStringList { exe, "other", "startup" } << true;
    QTest::newRow("trailing blank") << QStringList { exe, "startup " } << true;
    // With no items at all there is no item 1 to read, and the view is shown.
    QTest::newRow("empty list") << QStringList {} << true;
}

void TestStartupArgument::showsMainView()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    QCOMPARE(StartupArgument::showsMainView(arguments), shown);
}

QTEST_APPLESS_MAIN(TestStartupArgument)
#include "tst_startupargument.moc"
