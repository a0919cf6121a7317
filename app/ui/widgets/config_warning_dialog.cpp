/*
 * Builds the notice card from top to bottom inside the overlay's card layout: icon, title, centred
 * caption-styled message, a gap, then the optional action button and, for a dismissible notice, an
 * outlined Close button. The dismissible flag decides the icon, whether a click outside closes the
 * overlay and whether Close exists. The action button only runs the given callback, so the notice
 * stays open after it.
 */
#include "ui/widgets/config_warning_dialog.h"

#include "ui/theme/my_text.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConfigWarningDialog::ConfigWarningDialog(const QWidget *context, bool dismissible, const QString &message,
                                         const QString &title, std::optional<QString> buttonLabel,
                                         std::function<void()> action)
    : ModalOverlay(context)
    , m_dismissible(dismissible)
{
    setObjectName(u"configWarningDialog"_s);
    // Escape never closes it, even when dismissible; a non-dismissible notice offers neither an
    // outside click nor a Close button to end it.
    setClosesOnEscape(false);
    setClosesOnOutsideClick(dismissible);
    card()->setMinimumWidth(420);
    card()->setMaximumWidth(520);

    auto *iconLabel = new QLabel(card());
    iconLabel->setObjectName(u"icon"_s);
    iconLabel->setAlignment(Qt::AlignCenter);
    // The kind property uses the same flag as the picture choice below, so the two always agree.
    iconLabel->setProperty("kind", dismissible ? u"update"_s : u"warning"_s);
    // Through QIcon, like every other picture, so that the SVG renderer is
    // loaded when a picture is first drawn rather than with the application.
    const QIcon picture(dismissible ? u":/quenlo/theme/update.svg"_s : u":/quenlo/theme/warning.svg"_s);
    // Rendered at the widget's device pixel ratio, so the 50 × 50 icon stays sharp on a
    // high-density screen.
    iconLabel->setPixmap(picture.pixmap(QSize(50, 50), devicePixelRatioF()));
    iconLabel->setFixedHeight(50);
    cardLayout()->addWidget(iconLabel);

    auto *titleLabel = MyText::title(title, {.align = Qt::AlignCenter});
    titleLabel->setObjectName(u"title"_s);
    cardLayout()->addWidget(titleLabel);

    auto *messageLabel = MyText::styled(message, [] {
        TextStyle s = captionStyle();
        s.align = Qt::AlignCenter;
        return s;
    }());
    messageLabel->setObjectName(u"message"_s);
    cardLayout()->addWidget(messageLabel);
    cardLayout()->addSpacing(8);

    if (buttonLabel) {
        m_action = new QPushButton(*buttonLabel, card());
        m_action->setObjectName(u"action"_s);
        m_action->setCursor(Qt::PointingHandCursor);
        cardLayout()->addWidget(m_action);
        // The callback is captured by value and may be empty; then the button does nothing instead
        // of calling an empty function.
        connect(m_action, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
    }
    if (dismissible) {
        m_close = new QPushButton(tr("Close"), card());
        m_close->setObjectName(u"close"_s);
        m_close->setProperty("variant", u"outlined"_s);
        m_close->setCursor(Qt::PointingHandCursor);
        cardLayout()->addWidget(m_close);
        // Close ends the overlay with result 0.
        connect(m_close, &QPushButton::clicked, this, [this] { done(0); });
    }
}
