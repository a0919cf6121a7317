#pragma once

// The configuration gate's notice: a rounded card with an icon (a green update
// icon for a dismissible notice, a red warning otherwise), the title, the
// message, the optional action button and, when dismissible, "Close". The back
// action never closes it; a click outside closes it only when dismissible.
// The action button runs its action and leaves the notice open.

#include "ui/widgets/modal_overlay.h"

#include <functional>
#include <optional>

class QPushButton;

class ConfigWarningDialog : public ModalOverlay
{
    Q_OBJECT
public:
    ConfigWarningDialog(const QWidget *context, bool dismissible, const QString &message,
                        const QString &title, std::optional<QString> buttonLabel = std::nullopt,
                        std::function<void()> action = {});

    bool dismissible() const { return m_dismissible; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *closeButton() const { return m_close; }

private:
    bool m_dismissible;
    QPushButton *m_action = nullptr;
    QPushButton *m_close = nullptr;
};
