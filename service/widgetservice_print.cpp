#include "widgetservice.h"

void WidgetService::requestPrint(QString, QVariant) { }
QStringList WidgetService::stepStatusTexts(const QVariantMap &) const { return {}; }
bool WidgetService::runPrintDialog(QPrinter *, const QString &) { return false; }
