/*
 * Builds the confirmation card shown over a widget: the title, an optional centred message, then
 * confirm and cancel buttons stacked below. Each button finishes the overlay with its own result.
 * Escape and a click outside close it as well.
 */
#include "ui/app/confirm_dialog_view.h"

#include "core/config/navigator.h"
#include "ui/theme/my_text.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConfirmDialogView::ConfirmDialogView(const QWidget *context, const ConfirmDialog &dialog)
    : ModalOverlay(context)
    , m_confirm(new QPushButton(dialog.confirmLabel.isEmpty() ? u"Yes"_s : dialog.confirmLabel, card()))
    , m_cancel(new QPushButton(dialog.cancelLabel.isEmpty() ? u"No"_s : dialog.cancelLabel, card()))
{
    setObjectName(u"confirmDialog"_s);
    setClosesOnEscape(true);
    setClosesOnOutsideClick(true);
    card()->setMinimumWidth(360);
    card()->setMaximumWidth(420);
    auto *title = MyText::title(dialog.title, {.size = 20, .align = Qt::AlignCenter});
    title->setObjectName(u"title"_s);
    cardLayout()->addWidget(title);
    // Without a message the title is followed directly by the spacing.
    if (!dialog.message.isEmpty()) {
        TextStyle centred = captionStyle();
        centred.align = Qt::AlignCenter;
        auto *message = MyText::styled(dialog.message, centred);
        message->setObjectName(u"message"_s);
        cardLayout()->addWidget(message);
    }
    cardLayout()->addSpacing(8);
    // Every question the application asks is about something that cannot be undone.
    m_confirm->setObjectName(u"confirm"_s);
    m_confirm->setProperty("variant", u"danger"_s);
    m_cancel->setObjectName(u"cancel"_s);
    m_cancel->setProperty("variant", u"outlined"_s);
    for (QPushButton *b : {m_confirm, m_cancel}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(0);
        cardLayout()->addWidget(b);
    }
    // Result 1 means confirmed; UiNavigator::confirm treats every other result as a no.
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(0); });
}
