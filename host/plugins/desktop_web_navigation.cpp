#include "plugins/desktop_web_navigation.h"

#include "plugins/desktop_url_launcher.h"

namespace DesktopWebNavigation {

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

Decision decide(const QUrl &url, bool linkClicked, bool mainFrame)
{
    if (isWeb(url))
        return Decision::Follow;
    // Frames inside the document may be blank placeholders.
    if (!mainFrame && url.scheme() == QLatin1String("about"))
        return Decision::Follow;
    if (linkClicked && mainFrame && DesktopUrlLauncher::allowed(url))
        return Decision::HandOver;
    return Decision::Refuse;
}

} // namespace DesktopWebNavigation
