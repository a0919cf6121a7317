#pragma once

// The desktop's stand-in for a share sheet: a file is offered for saving
// under a name the user picks (copied off the UI thread), a text or link is
// put on the clipboard. Each ends with a short notice over the window that
// says what happened ("Saved a copy as notes.pdf", "Copied to the clipboard").

#include "platform/share_service.h"

#include <QPointer>

class QLabel;
class QWidget;

class DesktopShareService : public ShareService
{
public:
    explicit DesktopShareService(QWidget *window);

    QCoro::Task<void> shareFile(QString path, QString suggestedName) override;
    QCoro::Task<void> shareText(QString text) override;

    // How long a notice stays on screen.
    static constexpr int kNoticeMs = 2500;

private:
    // Shows message near the bottom of the window, replacing the notice on screen.
    void notify(const QString &message);

    QPointer<QWidget> m_window;
    QPointer<QLabel> m_notice;
};
