#pragma once

#include "registerprompt.h"

// Asks the doctor in a message box of the same look as the quit confirmation.
class RegisterBox : public RegisterPrompt {
public:
    Choice unreadable(
        const QString &file, const QString &reason, const QString &asideName) override;
    Choice cannotStart(const QString &file, const QString &reason, bool canRetry) override;
};
