#include "widgetservice.h"

void WidgetService::firstRefresh() { }
void WidgetService::autoRefresh() { }
void WidgetService::refreshViews() { }
void WidgetService::refreshIcon() { }
void WidgetService::notifyWaitingPatients() { }
bool WidgetService::balloonsSupported() const { return false; }
void WidgetService::showBalloon(const QString &, const QString &) { }
