#pragma once

// Signals once, when its page leaves the navigation stack, with the value the
// page was closed with (an invalid QVariant when closed without one).

#include <QMetaObject>
#include <QObject>
#include <QVariant>

class PageCompletion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Signals done and then deletes itself. The push's awaiter hears done
    // through a queued call with this object as its context, so the object
    // must outlive that call: deleting it right away, or with a deleteLater
    // that an explicit flush of deferred deletes can run first, drops the
    // result and leaves the awaiter waiting forever. The deletion is queued
    // behind the awaiter's call instead.
    void finish(const QVariant &result)
    {
        Q_EMIT done(result);
        QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
    }

Q_SIGNALS:
    void done(const QVariant &result);
};
