#include "ui/app/confirm_dialog_view.h"

#include "core/config/navigator.h"
#include "ui/theme/my_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConfirmDialogView::ConfirmDialogView(const QWidget *context, const ConfirmDialog &dialog)
    : ModalOverlay(context)
    , m_confirm(new QPushButton(dialog.confirmLabel.isEmpty() ? u"Yes"_s : dialog.confirmLabel))
    , m_cancel(new QPushButton(dialog.cancelLabel.isEmpty() ? u"No"_s : dialog.cancelLabel))
{
    setObjectName(u"confirmDialog"_s);
    setClosesOnEscape(true);
    setClosesOnOutsideClick(true);
    card()->setMinimumWidth(380);
    card()->setMaximumWidth(480);
    auto *title = MyText::title(dialog.title, {.size = 20});
    title->setObjectName(u"title"_s);
    cardLayout()->addWidget(title);
    if (!dialog.message.isEmpty()) {
        auto *message = MyText::styled(dialog.message, captionStyle());
        message->setObjectName(u"message"_s);
        cardLayout()->addWidget(message);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cancel, m_confirm}) {
        b->setParent(card());
        b->setProperty("variant", u"text"_s);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    m_confirm->setObjectName(u"confirm"_s);
    m_cancel->setObjectName(u"cancel"_s);
    cardLayout()->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(0); });
}
