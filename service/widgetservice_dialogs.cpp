#include "widgetservice.h"

void WidgetService::closeIntent() { }
void WidgetService::dontAskBeforeQuit(bool) { }
void WidgetService::openAbout() { }
