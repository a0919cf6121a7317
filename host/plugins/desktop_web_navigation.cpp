/*
 * Chooses for each navigation whether the embedded view follows it, hands it to the desktop
 * launcher, or refuses it.
 */
#include "plugins/desktop_web_navigation.h"

#include "platform/web_address.h"
#include "plugins/desktop_url_launcher.h"

namespace DesktopWebNavigation {

Decision decide(const QUrl &url, bool linkClicked, bool mainFrame)
{
    if (isWebAddress(url))
        return Decision::Follow;
    // Frames inside the document may be blank placeholders.
    if (!mainFrame && url.scheme() == QLatin1String("about"))
        return Decision::Follow;
    // Only a user's click in the main frame is handed over.
    if (linkClicked && mainFrame && DesktopUrlLauncher::allowed(url))
        return Decision::HandOver;
    return Decision::Refuse;
}

} // namespace DesktopWebNavigation
