#pragma once

// The desktop's stand-in for a share sheet: a file is offered for saving
// under a name the user picks (copied off the UI thread), a text or link is
// put on the clipboard with a short notice.

#include "platform/share_service.h"

#include <QPointer>

class QWidget;

class DesktopShareService : public ShareService
{
public:
    explicit DesktopShareService(QWidget *window);

    QCoro::Task<void> shareFile(QString path, QString suggestedName) override;
    QCoro::Task<void> shareText(QString text) override;

private:
    QPointer<QWidget> m_window;
};
