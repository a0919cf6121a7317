/*
 * Filters links before QDesktopServices opens them: web addresses pass, otherwise only valid tel
 * and mailto links, in any letter case.
 */
#include "plugins/desktop_url_launcher.h"

#include "platform/web_address.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::allowed(const QUrl &url)
{
    if (isWebAddress(url))
        return true;
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("tel") || scheme == QLatin1String("mailto"));
}

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return allowed(url) && QDesktopServices::openUrl(url);
}
