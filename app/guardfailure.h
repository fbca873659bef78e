#pragma once

#include "platform/privatefolder.h"

#include <QString>

// Why a launch cannot take part in the single-instance guard: the private
// folder or the lock file that could not be had, and what was wrong with it.
class GuardFailure {
public:
    enum Subject { None, Folder, LockFile };

    GuardFailure() = default;
    GuardFailure(Subject subject, const QString &path, PrivateFolder::Fault fault, int error);

    bool isFailure() const { return subject != None; }
    QString path() const { return faultyPath; }

    // In French, for the doctor: the widget cannot start, which path is at
    // fault and why.
    QString title() const;
    QString reason() const;
    // Both, in one line.
    QString text() const;

    // Writes the text to the program's output and shows it in a box, which
    // returns when the doctor has closed it.
    void tell() const;

private:
    QString reasonNaming(const QString &shownPath) const;

    Subject subject = None;
    QString faultyPath;
    PrivateFolder::Fault fault = PrivateFolder::NoFault;
    int error = 0;
};
