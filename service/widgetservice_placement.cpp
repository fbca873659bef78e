#include "widgetservice.h"

#include "draggablequickview.h"

void WidgetService::trayActivated(QSystemTrayIcon::ActivationReason) { }
void WidgetService::openContact() { }
void WidgetService::closeContact() { }
void WidgetService::openList() { }
void WidgetService::closeList() { }
void WidgetService::show()
{
    mainView->display();
}
void WidgetService::hide() { }
void WidgetService::toggleView() { }
void WidgetService::openPatient(QString) { }
void WidgetService::removedPatients(QVariant) { }
