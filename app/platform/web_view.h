#pragma once

// A browser view embedded in a page: shows one web document and takes the
// usual scroll and tap gestures. Only http and https documents are shown;
// links to anything else are refused or handed to the URL launcher, and
// downloads never run.

#include "platform/platform_export.h"

#include <QObject>
#include <QUrl>

class QWidget;

class QUENLO_PLATFORM_EXPORT WebView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What draws the document; a child of the widget the view was made for.
    virtual QWidget *widget() const = 0;
    // Starts loading the address; loadFinished follows exactly once per load.
    virtual void load(const QUrl &address) = 0;

Q_SIGNALS:
    void loadProgress(int percent);
    // ok is false when the document could not be fetched or shown.
    void loadFinished(bool ok);
    void titleChanged(const QString &title);
};
