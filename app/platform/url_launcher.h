#pragma once

// Opens a link with the desktop's default handler.

#include <QUrl>

class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;
    // False when the link was refused or no handler could open it.
    virtual bool openUrl(const QUrl &url) = 0;
};
