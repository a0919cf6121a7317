#pragma once

// Opens web, telephone and e-mail links with the desktop's handler; any
// other scheme (file, javascript, custom handlers) is refused.

#include "platform/url_launcher.h"

class DesktopUrlLauncher : public UrlLauncher
{
public:
    static bool allowed(const QUrl &url);
    bool openUrl(const QUrl &url) override;
};
