#pragma once

// The desktop's stand-in for a share sheet: files are offered for saving,
// texts and links are copied.

#include "platform/platform_export.h"
#include <QString>

#include <QCoroTask>

class QUENLO_PLATFORM_EXPORT ShareService
{
public:
    virtual ~ShareService();
    // Offers the file at path under the suggested name.
    virtual QCoro::Task<void> shareFile(QString path, QString suggestedName) = 0;
    virtual QCoro::Task<void> shareText(QString text) = 0;
};
