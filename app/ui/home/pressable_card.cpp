/*
 * Shared base for cards that open on a tap and edit on a long press. A left press starts a
 * single-shot timer. If the timer fires before release, the card calls edit() and marks the press
 * as long, so the release does not open. A short release inside the card, or Enter, Return or
 * Space, calls open(); a context-menu event calls edit(). Helpers build the delete button and a
 * chevron, and paint the focus ring for subclasses that paint their own background.
 */
#include "ui/home/pressable_card.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/long_press.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

PressableCard::PressableCard(QWidget *parent) : QFrame(parent), m_longPress(new QTimer(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // Set before edit() runs, so the release that follows knows the press was long.
        m_longPressed = true;
        edit();
    });
}

QColor PressableCard::darkBackground()
{
    return QColor(0x17, 0x1F, 0x2E);
}

QToolButton *PressableCard::makeDeleteButton(std::function<void()> action)
{
    m_delete = new QToolButton(this);
    m_delete->setObjectName(u"deleteButton"_s);
    m_delete->setIcon(QIcon(u":/quenlo/widgets/bin.svg"_s));
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setToolTip(u"Delete"_s);
    m_delete->setFixedSize(36, 36);
    m_delete->setStyleSheet(u"QToolButton { background: white; border: none; border-radius: 18px; }"
                            u"QToolButton:hover { background: #FDECEC; }"_s);
    m_delete->setCursor(Qt::PointingHandCursor);
    // Connected with the card as context, so the action is not called once the card is destroyed.
    connect(m_delete, &QToolButton::clicked, this, std::move(action));
    return m_delete;
}

void PressableCard::removeDeleteButton()
{
    // Deleting a null pointer does nothing, so a second call, or a call with no button, is
    // harmless.
    delete m_delete;
    m_delete = nullptr;
}

bool PressableCard::longPressPending() const
{
    return m_longPress->isActive();
}

QWidget *PressableCard::makeArrow()
{
    auto *arrow = new QLabel;
    arrow->setObjectName(u"arrow"_s);
    arrow->setPixmap(QIcon(u":/quenlo/home/chevron_right.svg"_s).pixmap(24, 24));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    return arrow;
}

void PressableCard::paintFocusRing(QPainter &painter) const
{
    if (!hasFocus())
        return;
    // Clipping off so a ring painted through a clipped painter, as PictureCard's is, is drawn
    // whole; the 1 px inset keeps the 2 px pen inside the widget.
    painter.setClipping(false);
    painter.setPen(QPen(AppTheme::accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
}

void PressableCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, darkBackground());
    fill.setColorAt(1, QColor(0x1E, 0x33, 0x52));
    painter.fillPath(shape, fill);
    paintFocusRing(painter);
}

void PressableCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_longPressed = false;
        m_longPress->start(LongPress::duration());
    }
    QFrame::mousePressEvent(event);
}

void PressableCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Long if the timer fired or is no longer running. A release after the timeout finds
        // m_longPressed true and does not open; a release with no press before it finds the timer
        // idle and does not open either.
        const bool wasLong = m_longPressed || !m_longPress->isActive();
        m_longPress->stop();
        m_longPressed = false;
        // Only a short release still inside the card opens.
        if (!wasLong && rect().contains(event->position().toPoint()))
            open();
    }
    QFrame::mouseReleaseEvent(event);
}

void PressableCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        open();
    else
        QFrame::keyPressEvent(event);
}

void PressableCard::contextMenuEvent(QContextMenuEvent *event)
{
    // The keyboard's and the right button's way to the long press.
    event->accept();
    edit();
}
