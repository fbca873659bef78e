#pragma once

#include <QSettings>

// The service's own settings store, as the tests look into it.
inline QSettings serviceStore()
{
    return QSettings(QStringLiteral("Dravik Orlimo"), QStringLiteral("Quentaro"));
}

inline void clearServiceStore()
{
    QSettings store = serviceStore();
    store.clear();
}
