#pragma once

#include "service/widgetservice.h"

#include <QDate>
#include <QStringList>

// The real service with its three real documents; only the clock, the
// balloon and the print dialog (which always answers "cancel") answer to
// the test, and the fields it reads are opened up.
class ScriptedService : public WidgetService {
public:
    using WidgetService::autorunAction;
    using WidgetService::contactRoot;
    using WidgetService::contactView;
    using WidgetService::lastRefreshDate;
    using WidgetService::listRoot;
    using WidgetService::listView;
    using WidgetService::mainRoot;
    using WidgetService::mainView;
    using WidgetService::trayIcon;

    QDate today = QDate::currentDate();
    QStringList balloons;
    QStringList printTitles;

protected:
    QDate currentDate() const override { return today; }
    bool balloonsSupported() const override { return true; }
    void showBalloon(const QString &title, const QString &message) override
    {
        balloons << title + QLatin1Char('|') + message;
    }
    bool runPrintDialog(QPrinter *, const QString &title) override
    {
        printTitles << title;
        return false;
    }
};
