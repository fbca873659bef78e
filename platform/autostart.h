#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// One named entry that starts a program when the user's session opens: a
// value of the per-user Run key on Windows, an XDG autostart desktop entry
// ($XDG_CONFIG_HOME/autostart/<name>.desktop) elsewhere.
class Autostart {
public:
    explicit Autostart(const QString &name);
    ~Autostart();
    Autostart(const Autostart &) = delete;
    Autostart &operator=(const Autostart &) = delete;

    // Present whatever the entry holds: its content is never read back.
    bool isPresent() const;
    void write(const QString &program, const QStringList &arguments);
    // Removes only this entry; an absent one is left as it is.
    void remove();

    // The desktop entry's file (empty on Windows).
    QString entryPath() const;

    // The program in double quotes, with native separators, then the
    // arguments, each after one blank: the Run value's data.
    static QString command(const QString &program, const QStringList &arguments);
    // The same items as the value of a desktop entry's Exec key: each item
    // quoted when it needs it, then escaped as a desktop-entry string.
    static QString desktopExec(const QString &program, const QStringList &arguments);

private:
    QString name;
    QSettings *runKey = nullptr;
};
