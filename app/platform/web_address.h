#pragma once

// The one rule for what counts as a web address: pictures, documents, the
// web view's own navigation and links handed to the browser all go by it.

#include <QUrl>

// An http or https address with a host.
inline bool isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
