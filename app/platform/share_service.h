#pragma once

// The desktop's stand-in for a share sheet: files are offered for saving,
// texts and links are copied. Arguments are taken by value: saving a file
// waits for a dialog and then reads them.

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QString>

class QUENLO_PLATFORM_EXPORT ShareService
{
public:
    virtual ~ShareService();
    // Offers the file at path under the suggested name.
    virtual QCoro::Task<void> shareFile(QString path, QString suggestedName) = 0;
    virtual QCoro::Task<void> shareText(QString text) = 0;
};
