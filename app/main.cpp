#include "app/startupargument.h"
#include "service/draggablequickview.h"
#include "service/widgetservice.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only quit() ends the widget: closing the quit or about box while no
    // view is shown must not end it.
    app.setQuitOnLastWindowClosed(false);

    const bool showAtStart = StartupArgument::showsMainView(QCoreApplication::arguments());

    WidgetService service(nullptr);
    if (showAtStart)
        service.show();

    QObject::connect(&service, SIGNAL(quit()), &app, SLOT(quit()));
    return app.exec();
}
