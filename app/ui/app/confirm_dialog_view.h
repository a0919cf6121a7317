#pragma once

// The confirming question of the navigator, laid out top to bottom: the
// title, the centred message, a filled red confirming button and an outlined
// cancelling one. Escape and a click outside answer "cancel".

#include "ui/widgets/modal_overlay.h"

struct ConfirmDialog;
class QPushButton;

class ConfirmDialogView : public ModalOverlay
{
    Q_OBJECT
public:
    ConfirmDialogView(const QWidget *context, const ConfirmDialog &dialog);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QPushButton *m_confirm;
    QPushButton *m_cancel;
};
