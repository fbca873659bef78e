#pragma once

#include "service/draggablequickview.h"
#include "service/widgetservice.h"
#include "servicestore.h"

#include <QPair>
#include <QQuickItem>
#include <QSettings>
#include <QUrl>

// The real service with the clock and the balloon answering to the test,
// and the fields opened up for it to read.
class TrayService : public WidgetService {
public:
    using WidgetService::autorunAction;
    using WidgetService::autorunEntry;
    using WidgetService::contactView;
    using WidgetService::dialogParent;
    using WidgetService::firstShow;
    using WidgetService::lastRefreshDate;
    using WidgetService::lastWaitingCount;
    using WidgetService::listRoot;
    using WidgetService::listView;
    using WidgetService::mainRoot;
    using WidgetService::mainView;
    using WidgetService::notifications;
    using WidgetService::refreshTimer;
    using WidgetService::statsTimer;
    using WidgetService::trayIcon;

    QDate today { 2031, 3, 5 };
    bool balloons = true;
    // On a desktop with a tray: ask the real tray and show real balloons.
    bool realTray = false;
    QList<QPair<QString, QString>> shown;

    // Swaps the main and list documents for fixtures that record the calls
    // made on them; the service reaches its roots afresh on every call.
    void useFixtureDocuments()
    {
        mainView->setSource(QUrl::fromLocalFile(
            QStringLiteral(TESTS_SOURCE_DIR "/service/fixtures/MainDocument.qml")));
        listView->setSource(QUrl::fromLocalFile(
            QStringLiteral(TESTS_SOURCE_DIR "/service/fixtures/ListDocument.qml")));
    }

    void setCounts(int number, int total)
    {
        mainRoot()->setProperty("number", number);
        mainRoot()->setProperty("total", total);
    }

protected:
    QDate currentDate() const override { return today; }
    bool balloonsSupported() const override
    {
        return realTray ? WidgetService::balloonsSupported() : balloons;
    }
    void showBalloon(const QString &title, const QString &message) override
    {
        shown << qMakePair(title, message);
        if (realTray)
            WidgetService::showBalloon(title, message);
    }
};
