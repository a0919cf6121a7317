/*
 * Shows a transient notice as a QLabel child of the window that RouterView::windowFor picks for
 * the context. show removes any current notice, which it finds as the window's direct child named
 * "toast". It then places, raises and shows the new one and starts a single-shot timer. On
 * timeout, fadeOut takes the opacity effect from 1 to 0 over 250 ms, then deletes the notice. An
 * event filter on the window keeps the notice centred and on top.
 */
#include "ui/widgets/toast.h"

#include "ui/navigation/router_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

using namespace Qt::StringLiterals;

Toast::Toast(const QString &message, QWidget *window)
    : QLabel(message, window)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_timer(new QTimer(this))
{
    setObjectName(u"toast"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(u"QLabel#toast { background: rgba(33,33,33,0.92); color: white; border-radius: 18px;"
                  " padding: 10px 20px; font-size: 14px; }"_s);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    window->installEventFilter(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Toast::fadeOut);
}

Toast *Toast::show(const QWidget *context, const QString &message, int durationMs)
{
    QWidget *window = RouterView::windowFor(context);
    if (!window)
        return nullptr;
    if (Toast *old = current(window)) {
        // Clearing the name hides the old notice from current() while it waits for deleteLater, so
        // only the new one is found.
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto *toast = new Toast(message, window);
    toast->place();
    // Calls QLabel's show explicitly, because the static show of this class hides the inherited
    // one.
    toast->QLabel::show();
    toast->raise();
    toast->m_timer->start(durationMs);
    return toast;
}

Toast *Toast::current(const QWidget *context)
{
    QWidget *window = RouterView::windowFor(context);
    return window ? window->findChild<Toast *>(u"toast"_s, Qt::FindDirectChildrenOnly) : nullptr;
}

void Toast::place()
{
    QWidget *window = parentWidget();
    // One line when it fits, wrapped within a readable width otherwise.
    const int horizontalPadding = 40;
    // A 400 px window gives min(520, 352) = 352; a 150 px window gives 102, which is raised to
    // 160.
    const int maxWidth = qMax(160, qMin(520, window->width() - 48));
    const int textWidth = fontMetrics().horizontalAdvance(text()) + horizontalPadding + 2;
    const int width = qMin(maxWidth, textWidth);
    setFixedWidth(width);
    // heightForWidth grows the height when the text wraps at the fixed width.
    const int height = qMax(heightForWidth(width), sizeHint().height());
    resize(width, height);
    move((window->width() - width) / 2, (window->height() - height) / 2);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] { raise(); });
    return QLabel::eventFilter(watched, event);
}

void Toast::fadeOut()
{
    auto *fade = new QPropertyAnimation(m_opacity, "opacity", this);
    fade->setDuration(250);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Because the animation is a child of the notice, it is deleted together with it.
    connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    fade->start();
}
