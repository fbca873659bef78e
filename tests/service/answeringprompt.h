#pragma once

#include "service/registerprompt.h"

#include <QStringList>

#include <functional>

// Answers as the test tells it and remembers what it was asked.
class AnsweringPrompt : public RegisterPrompt {
public:
    Choice answer = Leave;
    QStringList unreadableFiles;
    QStringList reasons;
    QString asideName;
    // "file: reason" of every stop, and whether it offered to try again.
    QStringList stops;
    QList<bool> retryOffered;
    // Answers a stop; none leaves.
    std::function<Choice()> onStop;

    Choice unreadable(const QString &file, const QString &reason, const QString &aside) override
    {
        unreadableFiles << file;
        reasons << reason;
        asideName = aside;
        return answer;
    }
    Choice cannotStart(const QString &file, const QString &reason, bool canRetry) override
    {
        stops << file + QLatin1String(": ") + reason;
        retryOffered << canRetry;
        return onStop ? onStop() : Leave;
    }
};
