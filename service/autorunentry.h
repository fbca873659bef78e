#pragma once

class QSettings;

// The start-with-the-session value "DravikOrlimo": the Run key on Windows,
// the XDG autostart entry elsewhere (platform/autostart).
class AutorunEntry
{
public:
    AutorunEntry();
    ~AutorunEntry();
    AutorunEntry(const AutorunEntry &) = delete;
    AutorunEntry &operator=(const AutorunEntry &) = delete;

    void setEnabled(bool on);
    bool isEnabled() const;

private:
    QSettings *runKey = nullptr;
};
