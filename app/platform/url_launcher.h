#pragma once

// Opens a link with the desktop's default handler.

#include "platform/platform_export.h"

#include <QUrl>

class QUENLO_PLATFORM_EXPORT UrlLauncher
{
public:
    virtual ~UrlLauncher();
    // False when the link was refused or no handler could open it.
    virtual bool openUrl(const QUrl &url) = 0;
};
