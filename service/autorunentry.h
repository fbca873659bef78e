#pragma once

#include <QString>

class Autostart;

// The start-with-the-session value "DravikOrlimo": the Run key on Windows,
// the XDG autostart entry elsewhere (platform/autostart).
class AutorunEntry {
public:
    AutorunEntry();
    ~AutorunEntry();
    AutorunEntry(const AutorunEntry &) = delete;
    AutorunEntry &operator=(const AutorunEntry &) = delete;

    void setEnabled(bool on);
    bool isEnabled() const;

    // What the entry starts: the Start Menu's application reference when
    // the installer left one, else the shipped executable beside this one.
    static QString target();

private:
    Autostart *runKey = nullptr;
};
