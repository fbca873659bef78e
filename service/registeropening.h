#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Opens the patient register once at start, before any document runs,
// through the store script itself, and brings it to the store's layout; the
// documents then find it ready. An opening that fails leaves nothing behind
// that it made (folders, register, description) and says why.
class RegisterOpening {
public:
    // `storagePath` is the local storage's offline-storage folder, as the
    // documents' engines have it.
    explicit RegisterOpening(const QString &storagePath);

    // The register file in that folder.
    QString file() const;

    // How long a register that another program holds locked is waited for.
    void setBusyWait(int milliseconds);

    // True once the register is open in the store's layout.
    bool open();

    // After a failed opening: whether another program held the register (it
    // may pass by itself), the reason in the doctor's words, and the
    // database's or the system's own, for support.
    bool busy() const { return wasBusy; }
    QString reason() const { return failure; }
    QString detail() const { return failureDetail; }

private:
    bool makeFolder();
    bool openThroughStore();
    void fail(const QString &reason, const QString &detail, bool busy = false);
    QString cause(const QString &error) const;
    void removeWhatWasMade();
    QString descriptionFile() const;

    QString storagePath;
    QString folder;
    QString registerFile;
    int busyWait = 15000;
    QStringList madeFolders; // outermost first
    QStringList earlierFiles; // of the register's folder, before the opening
    QByteArray earlierDescription;
    bool wasBusy = false;
    QString failure;
    QString failureDetail;
};
