/*
 * Lays out the account screens: a vertically scrolling column with the star header, then a
 * width-capped card that callers fill through addPhoneHeading() and addActions(). fitHeader()
 * recomputes the header's height on every resize and every time the card asks for a new layout, so
 * the card can be seen whole when room allows. A busy veil covers the scaffold while
 * AuthController is loading or a request started through runRequest() is running.
 */
#include "ui/auth/auth_scaffold.h"

#include "core/auth/auth_controller.h"
#include "ui/auth/auth_header.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/phone_input.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Between the header and the card, and below the card.
constexpr int kFormSpacing = 20;
constexpr int kBottomMargin = 24;
} // namespace

AuthScaffold::AuthScaffold(QWidget *parent) : QWidget(parent), m_header(new AuthHeader)
{
    setAutoFillBackground(true);
    QPalette page = palette();
    // This page colour shows through the scroll area because its content and viewport leave their
    // backgrounds unfilled.
    page.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
    setPalette(page);

    auto *content = new QWidget;
    content->setObjectName(u"authContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, kBottomMargin);
    column->setSpacing(0);
    column->addWidget(m_header);

    auto *card = new QFrame;
    card->setObjectName(u"authCard"_s);
    card->setMaximumWidth(kCardMaxWidth);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Kept so fitHeader() can ask the card for its height and eventFilter() can recognise its
    // events.
    m_cardFrame = card;
    // Messages that appear under the fields make the card taller: the header gives way again.
    card->installEventFilter(this);
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(20, 20, 20, 20);
    m_card->setSpacing(10);

    column->addSpacing(kFormSpacing);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->addStretch(1);
    // A stretch of 100 against 1 on each side gives the card nearly all the width, up to
    // kCardMaxWidth, and keeps it centred.
    row->addWidget(card, 100);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The form follows the width; only the height may need scrolling.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_veil = new BusyVeil(this);
    if (AuthController *auth = AuthController::of())
        connect(auth, &AuthController::changed, this, &AuthScaffold::updateBusy);
    updateBusy();
}

void AuthScaffold::addPhoneHeading(const QString &title, PhoneInput *phone)
{
    m_card->addWidget(MyText::title(title));
    m_card->addWidget(MyText::subtitle(u"Enter your phone number to proceed"_s));
    m_card->addSpacing(6);
    m_card->addWidget(MyText::label(u"Mobile Number"_s));
    m_card->addWidget(phone);
}

void AuthScaffold::addActions(QPushButton *primary, QPushButton *secondary)
{
    m_card->addSpacing(8);
    primary->setProperty("variant", u"filled"_s);
    primary->setDefault(true);
    m_card->addWidget(primary);
    secondary->setProperty("variant", u"outlined"_s);
    m_card->addWidget(secondary);
}

// Sets the local busy flag, awaits the request given the controller, then clears the flag only if
// the scaffold still exists; with no controller nothing runs.
QCoro::Task<void> AuthScaffold::runRequest(std::function<QCoro::Task<void>(AuthController &)> request)
{
    AuthController *auth = AuthController::of();
    if (!auth)
        co_return;
    QPointer<AuthScaffold> self(this);
    setLocalBusy(true);
    QCoro::Task<void> pending = request(*auth);
    co_await pending;
    if (self)
        self->setLocalBusy(false);
}

bool AuthScaffold::busy() const
{
    const AuthController *auth = AuthController::of();
    // Busy while either source is.
    return m_localBusy || (auth && auth->loading());
}

void AuthScaffold::setLocalBusy(bool busy)
{
    m_localBusy = busy;
    updateBusy();
}

void AuthScaffold::updateBusy()
{
    m_veil->setBusy(busy());
}

int AuthScaffold::headerHeight() const
{
    return m_header->height();
}

void AuthScaffold::fitHeader()
{
    // 40 % of the window, less whatever the form needs to be seen whole.
    const int available = height();
    // The row's 12-pixel margins on each side take 24 from the width.
    const int cardWidth = qMin(kCardMaxWidth, width() - 24);
    const int card = m_cardFrame->hasHeightForWidth() ? m_cardFrame->heightForWidth(cardWidth)
                                                      : m_cardFrame->sizeHint().height();
    const int form = kFormSpacing + card + kBottomMargin;
    const int wanted = int(available * 0.4);
    // At height 800 with a 300-pixel card, form is 344 and the header gets min(320, 456) = 320; at
    // height 500 it gets min(200, 156) = 156, raised to kHeaderMinHeight when that is larger.
    m_header->setFixedHeight(qMax(kHeaderMinHeight, qMin(wanted, available - form)));
}

bool AuthScaffold::eventFilter(QObject *watched, QEvent *event)
{
    // A card growing or shrinking, such as when a message appears under a field, posts a
    // LayoutRequest; refitting then keeps the header in step without any resize.
    if (watched == m_cardFrame && event->type() == QEvent::LayoutRequest)
        fitHeader();
    return QWidget::eventFilter(watched, event);
}

void AuthScaffold::resizeEvent(QResizeEvent *event)
{
    // The header's height depends on both the height and the width, so every resize recomputes it.
    fitHeader();
    QWidget::resizeEvent(event);
}
