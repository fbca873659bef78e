#include "widgetservice.h"

void WidgetService::sendDataToServer() { }
