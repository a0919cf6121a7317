/*
 * Builds a dimming layer as a child of the window found for context, holding a white rounded card
 * centred by stretches above and below. An event filter on that window keeps the layer at the
 * window's size. open() shows, raises and focuses the layer, and done() hides it, emits finished
 * once and deletes it later. Escape and Back are claimed before shortcuts see them, and Tab keeps
 * cycling inside the card.
 */
#include "ui/widgets/modal_overlay.h"

#include "ui/navigation/router_view.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ModalOverlay::ModalOverlay(const QWidget *context)
    : QWidget(RouterView::windowFor(context))
    , m_card(new QFrame(this))
    , m_cardLayout(new QVBoxLayout(m_card))
{
    setObjectName(u"modalOverlay"_s);
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(u"modalCard"_s);
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(u"QFrame#modalCard { background: white; border-radius: 14px; }"_s);
    m_cardLayout->setContentsMargins(24, 24, 24, 20);
    m_cardLayout->setSpacing(12);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch();
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch();
    // With no parent widget there is nothing to watch or cover.
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
        setGeometry(parentWidget()->rect());
    }
}

void ModalOverlay::open()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void ModalOverlay::done(int result)
{
    // Any later call, from the caller or from an event, returns here, so finished is emitted once.
    if (m_finished)
        return;
    m_finished = true;
    hide();
    Q_EMIT finished(result);
    // Deleted later rather than now, so slots connected to finished and the caller of done can
    // still use the overlay.
    deleteLater();
}

bool ModalOverlay::event(QEvent *event)
{
    // Escape belongs to the dialog: the window's back shortcut must not close the screen beneath it.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the card never reach here; everything else is outside it.
    event->accept();
    if (m_outsideCloses && !m_card->geometry().contains(event->position().toPoint()))
        done(0);
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    // The key is accepted even when Escape does not close the overlay, so it never passes on to
    // the widgets beneath.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        event->accept();
        if (m_escapeCloses)
            done(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab stays inside the card.
    QWidget *from = focusWidget();
    QWidget *candidate = from ? (next ? from->nextInFocusChain() : from->previousInFocusChain()) : nullptr;
    // The walk stops after 256 steps, so a chain with no focusable child of the card cannot loop
    // forever. True is returned either way, so focus never leaves the overlay.
    for (int guard = 0; candidate && guard < 256; ++guard) {
        if (m_card->isAncestorOf(candidate) && candidate->isEnabled() && candidate->isVisible()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    }
    return true;
}
