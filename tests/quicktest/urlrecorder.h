#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the browser: records every address the documents open.
class UrlRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)
public:
    using QObject::QObject;
    QStringList urls() const { return recorded; }

public slots:
    void record(const QUrl &url);
    void clear();

signals:
    void urlsChanged();

private:
    QStringList recorded;
};
