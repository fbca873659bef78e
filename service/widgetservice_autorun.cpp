#include "widgetservice.h"

void WidgetService::setAutorun(bool) { }
