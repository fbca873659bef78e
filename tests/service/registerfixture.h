#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>

// A patient written through the register fixture, due on the day given in
// the store's own format; its id as the store gave it.
inline QString addPatient(QObject *registry, const QString &name, const char *reminder)
{
    QVariant id;
    QMetaObject::invokeMethod(registry, "add", Q_RETURN_ARG(QVariant, id), Q_ARG(QVariant, name),
        Q_ARG(QVariant, QString::fromLatin1(reminder)));
    return id.toString();
}
