#include "quicktestsetup.h"

#include <QApplication>
#include <QtQuickTest>

// The product runs on QApplication (the controls' menus need it), so the
// documents are tested on one too.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "orlimo", nullptr, &setup);
}
