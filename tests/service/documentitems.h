#pragma once

#include <QJSValue>
#include <QList>
#include <QQuickItem>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWindow>

// The items of the service's documents, and the values their scripts hand
// out, as the tests reach them.

inline QList<QQuickItem *> descendants(QQuickItem *item)
{
    QList<QQuickItem *> all;
    for (QQuickItem *child : item->childItems())
        all << child << descendants(child);
    return all;
}

inline QQuickItem *named(QQuickItem *under, const QString &name)
{
    for (QQuickItem *item : descendants(under)) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

// A script's value as C++ reads it: arrays and objects come wrapped.
inline QVariant plain(const QVariant &value)
{
    return value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant()
                                                       : value;
}

// The "name" of each patient row a script hands out, in its order.
inline QStringList namesOf(const QVariant &rows)
{
    QStringList names;
    for (const QVariant &row : plain(rows).toList())
        names << row.toMap().value(QStringLiteral("name")).toString();
    return names;
}

// Clicks an item at a point given as fractions of its size, its centre unless
// told otherwise.
inline void click(QWindow *window, QQuickItem *item, qreal fx = 0.5, qreal fy = 0.5)
{
    const QPointF local(item->width() * fx, item->height() * fy);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(local).toPoint());
}
