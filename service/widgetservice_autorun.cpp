#include "widgetservice.h"

#include "autorunentry.h"

#include <QAction>

void WidgetService::setAutorun(bool value)
{
    // Both check marks call back here when they change; the entry already
    // in the asked state ends that echo.
    if (autorunEntry->isEnabled() == value)
        return;
    autorunEntry->setEnabled(value);
    autorunAction->setChecked(value);
    emit autorunChanged(QVariant(value));
}
