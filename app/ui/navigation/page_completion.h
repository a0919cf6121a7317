#pragma once

// Signals once, when its page leaves the navigation stack, with the value the
// page was closed with (an invalid QVariant when closed without one).

#include <QObject>
#include <QVariant>

class PageCompletion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void done(const QVariant &result);
};
