#pragma once

#include <QString>

// What the doctor is told, and decides, when the patient register cannot be
// opened as it is. The start asks through this, so that a test can answer.
class RegisterPrompt {
public:
    enum Choice { Leave, SetAside, Retry };

    virtual ~RegisterPrompt() = default;

    // `file` cannot be read, for `reason` (plain words). Leave (the default)
    // keeps it untouched; SetAside renames it to `asideName`, beside it, and
    // starts an empty register.
    virtual Choice unreadable(const QString &file, const QString &reason, const QString &asideName)
        = 0;
    // The widget cannot start on `file`, for `reason`. Leave (the default) is
    // all there is, unless the cause may pass by itself (`canRetry`): Retry
    // then tries again.
    virtual Choice cannotStart(const QString &file, const QString &reason, bool canRetry = false)
        = 0;
};
