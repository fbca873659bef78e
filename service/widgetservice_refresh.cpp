#include "widgetservice.h"

#include "badgefont.h"
#include "draggablequickview.h"
#include "platform/desktopnotifications.h"

#include <QDebug>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QQuickItem>
#include <QSettings>

namespace {

// A root property as an int; a missing document or a value that is no
// number counts as 0.
int readCount(const QQuickItem *root, const char *name)
{
    return root ? root->property(name).toInt() : 0;
}

void callRefresh(QQuickItem *root)
{
    if (root)
        QMetaObject::invokeMethod(root, "refresh");
}

QPixmap badged(const QIcon &icon, int number)
{
    const QString text = number > 99 ? QStringLiteral("99+") : QString::number(number);

    QPixmap pixmap = icon.pixmap(icon.actualSize(QSize(128, 128)));
    QImage badge = QImage(QStringLiteral(":/images/counter-big.png"))
                       .scaled(90, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    {
        QPainter painter(&badge);
        // At 70 points "99+" and two digits overrun the disc.
        painter.setFont(BadgeFont::fitted(text, &badge));
        QPen pen;
        pen.setColor(Qt::white);
        painter.setPen(pen);
        painter.drawText(badge.rect(), Qt::AlignCenter, text);
    }
    {
        QPainter painter(&pixmap);
        painter.drawImage(QPointF(38.0, 38.0), badge);
    }
    return pixmap;
}

} // namespace

void WidgetService::firstRefresh()
{
    notifyWaitingPatients();
    refreshIcon();
}

void WidgetService::autoRefresh()
{
    notifyWaitingPatients();
    // The whole date: a computer asleep from one month's 5th to the next
    // month's 5th has still missed a day.
    if (lastRefreshDate != currentDate())
        refreshViews();
}

void WidgetService::refreshViews()
{
    lastRefreshDate = currentDate();
    callRefresh(mainRoot());
    callRefresh(listRoot());
    refreshIcon();
}

void WidgetService::refreshIcon()
{
    qDebug() << "Refreshing icon.";
    QIcon icon(QStringLiteral(":/images/tray.png"));

    const int number = readCount(mainRoot(), "number");
    const int total = readCount(mainRoot(), "total");
    settings->setValue(QStringLiteral("PatientsWaitingCounter"), number);
    settings->setValue(QStringLiteral("PatientsCounter"), total);

    if (number > 0) {
        qDebug() << "icon" << number;
        icon = QIcon(badged(icon, number));
    } else {
        qDebug() << "icon 0.";
    }
    trayIcon->setIcon(icon);
}

void WidgetService::notifyWaitingPatients()
{
    const int number = readCount(mainRoot(), "number");
    // A count unchanged since the last balloon resets the rule, so the same
    // count comes back every second call.
    if (number <= 0 || number == lastWaitingCount) {
        lastWaitingCount = 0;
        return;
    }
    lastWaitingCount = number;
    if (!balloonsSupported())
        return;

    const QString message = number == 1
        ? tr("Vous avez %n patient en attente", "Waiting patients", number)
        : tr("Vous avez %n patients en attente", "Waiting patients", number);
    const QString title = tr("Orlimo");
    // Through the notification server where the tray is a StatusNotifierItem:
    // there Qt's balloon cannot be clicked and hides the badge while it shows.
    if (!notifications->show(title, message, QImage(QStringLiteral(":/images/tray.png")), 50000))
        showBalloon(title, message);
}

bool WidgetService::balloonsSupported() const
{
    return QSystemTrayIcon::supportsMessages();
}

void WidgetService::showBalloon(const QString &title, const QString &message)
{
    trayIcon->showMessage(title, message, QSystemTrayIcon::Information, 50000);
}
