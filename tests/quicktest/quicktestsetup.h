#pragma once

#include "urlrecorder.h"

#include <QObject>

class QQmlEngine;

// Gives every test engine what the service gives the product's windows
// (point_factor and the deployment values), plus the URL recorder.
class QuickTestSetup : public QObject {
    Q_OBJECT
public:
    QuickTestSetup();

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    UrlRecorder urlRecorder;
};
