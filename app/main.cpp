#include "app/scenegraphchoice.h"
#include "app/singleapplication.h"
#include "app/startupargument.h"
#include "platform/sessionend.h"
#include "service/draggablequickview.h"
#include "service/widgetservice.h"

int main(int argc, char **argv)
{
    SingleApplication app(argc, argv, true);
    // A launch that cannot guard would hand over to nobody and end unseen.
    const GuardFailure guardFailure = app.guardFailure();
    if (guardFailure.isFailure()) {
        guardFailure.tell();
        return 1;
    }
    if (app.otherInstanceRunning()) {
        // The running instance shows its main view whatever the answer.
        app.sendMessage(QStringLiteral("activate"), 5000);
        return 0;
    }
    // The session's end, or a kill, ends the widget as a confirmed quit does.
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, SIGNAL(requested()), &app, SLOT(quit()));
    // Only quit() ends the widget: closing the quit or about box while no
    // view is shown must not end it.
    app.setQuitOnLastWindowClosed(false);

    const bool showAtStart = StartupArgument::showsMainView(QCoreApplication::arguments());

    SceneGraphChoice::choose();
    WidgetService service(nullptr);
    if (!service.started())
        return 1;
    if (showAtStart)
        service.show();

    app.setRaiseTarget(service.mainWindow(), true);
    QObject::connect(&service, SIGNAL(quit()), &app, SLOT(quit()));
    QObject::connect(&app, SIGNAL(activateWindow()), &service, SLOT(show()));
    return sessionEnd.isRequested() ? 0 : app.exec();
}
