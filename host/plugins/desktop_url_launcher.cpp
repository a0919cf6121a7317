#include "plugins/desktop_url_launcher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::allowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("tel") || scheme == QLatin1String("mailto");
}

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return allowed(url) && QDesktopServices::openUrl(url);
}
