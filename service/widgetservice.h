#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariant>

class AutorunEntry;
class DesktopNotifications;
class DraggableQuickView;
class QAction;
class QNetworkAccessManager;
class QPrinter;
class QQuickItem;
class QSettings;
class QTimer;
class QWidget;
class RegisterPrompt;

// The widget's central object: settings, tray icon and menu, the three
// views and their documents, the refresh cycle, printing and statistics.
class WidgetService : public QObject {
    Q_OBJECT
public:
    // `prompt` asks the doctor what to do with a register that cannot be
    // opened; none gives the message box.
    explicit WidgetService(QObject *parent = nullptr, RegisterPrompt *prompt = nullptr);
    ~WidgetService() override;

    // False when the register could not be opened and the widget leaves,
    // without showing a window or running its cycle.
    bool started() const;
    DraggableQuickView *mainWindow() const;
    void notifyWaitingPatients();
    QStringList stepStatusTexts(const QVariantMap &record) const;

signals:
    void quit();
    void autorunChanged(QVariant value);

public slots:
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void openContact();
    void closeContact();
    void openList();
    void openAbout();
    void closeList();
    void show();
    void hide();
    void openPatient(QString iid);
    void refreshViews();
    void removedPatients(QVariant list);
    void autoRefresh();
    void refreshIcon();
    void firstRefresh();
    void closeIntent();
    void dontAskBeforeQuit(bool value);
    void setAutorun(bool value);
    void toggleView();
    void requestPrint(QString title, QVariant list);
    void sendDataToServer();

protected:
    // Seams for what a test cannot drive for real: the clock, Qt's balloon,
    // the print dialog and the minute the statistics server has to answer.
    virtual QDate currentDate() const;
    virtual bool balloonsSupported() const;
    virtual void showBalloon(const QString &title, const QString &message);
    virtual bool runPrintDialog(QPrinter *printer, const QString &title);
    // Milliseconds after which a statistics post is given up.
    virtual int statisticsTimeout() const;

    QQuickItem *mainRoot() const;
    QQuickItem *contactRoot() const;
    QQuickItem *listRoot() const;

    // The statistics form exactly as it is posted, read from the settings
    // store as it is now.
    QByteArray statisticsBody() const;

    DraggableQuickView *mainView = nullptr;
    DraggableQuickView *contactView = nullptr;
    DraggableQuickView *listView = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    DesktopNotifications *notifications = nullptr;
    QTimer *refreshTimer = nullptr;
    QDate lastRefreshDate;
    QWidget *dialogParent = nullptr;
    bool firstShow = true;
    QAction *autorunAction = nullptr;
    QSettings *settings = nullptr;
    AutorunEntry *autorunEntry = nullptr;
    QNetworkAccessManager *networkManager = nullptr;
    int lastWaitingCount = 0;
    QTimer *statsTimer = nullptr;

private:
    void writeSystemKeys();
    void connectDocuments();
    // The stored count plus one, or 1 when the key is missing.
    void countUp(const QString &key);
    // A value handed over by a document as a script value of that document's
    // engine, as the plain value it holds: no other engine can read it, and
    // as a script value even a single object claims to be a list.
    static QVariant plainValue(const QVariant &value);
};
