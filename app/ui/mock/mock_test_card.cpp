/*
 * Builds the card for one mock test: a name row with price and window chips, start and end times,
 * a price line, the description, and a side column whose controls depend on the admin flag and on
 * mayOpen. Deletion and editing run as detached coroutines in free functions that take their own
 * copies of the test and the reload callback, so they never reach back into the card after an
 * await. open and edit are the PressableCard overrides: both go through WRouterPP, open gated by
 * mayOpen and edit by the admin check. paintEvent draws the white rounded outline and then the
 * focus ring.
 */
#include "ui/mock/mock_test_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/models/local_date_time.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/quiz_text.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A one-pixel grey rule, transparent for mouse events so presses on it land on the card beneath.
QWidget *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #E5E7EB; border: none;"_s);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

// A rounded label in the given background and text colours; like the card's other labels it lets
// mouse events pass through to the card.
QLabel *chip(const QString &text, const QString &objectName, const QString &background, const QString &colour)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px;"
                         u" font-size: 12px; font-weight: 600; }"_s.arg(background, colour));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Makes a label ignore the mouse, so the card's own press handling receives every click made on
// it.
QLabel *passive(QLabel *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Not a member: the card may be rebuilt (and so destroyed) while the question is open.
QCoro::Task<void> deleteThenReload(MockTest test, std::function<void()> reload)
{
    // Without a HomeProvider nothing is deleted, but the reload below still runs.
    if (HomeProvider *home = HomeProvider::of())
        co_await home->delete_(std::move(test));
    // Declined or done, the list starts again from its first page.
    if (reload)
        reload();
}

QCoro::Task<void> editThenReload(QPointer<QWidget> context, MockTest test, std::function<void()> reload)
{
    // The push is awaited until the authoring screen finishes, and its result is discarded, so the
    // list reloads whether or not anything was saved.
    co_await WRouterPP::push(context, MockRoutes::createMockTest(test));
    if (reload)
        reload();
}

} // namespace

MockTestCard::MockTestCard(const MockTest &test, std::function<void()> reload, QWidget *parent)
    : PressableCard(parent)
    , m_test(test)
    , m_reload(std::move(reload))
{
    setObjectName(u"mockTestCard"_s);
    setAccessibleName(test.name());
    // The fixed height equals kHeight, which the test screen also uses as the list's row height.
    setFixedHeight(kHeight);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto *name =
        passive(MyText::title(test.name(), {.size = 19, .color = QColor(0x11, 0x18, 0x27), .maxLine = 1}));
    name->setObjectName(u"testName"_s);
    nameRow->addWidget(name, 1);
    nameRow->addWidget(test.isFree() ? chip(u"Free"_s, u"priceChip"_s, u"#E7F6EC"_s, u"#1E7B3A"_s)
                                     : chip(u"Paid"_s, u"priceChip"_s, u"#FFF4E0"_s, u"#8A5300"_s));
    // windowChip supplies the chip text; only "Open now" gets the blue colours, while every other
    // state gets the grey ones.
    const QString window = windowChip(test);
    const bool open = window == u"Open now"_s;
    nameRow->addWidget(chip(window, u"windowChip"_s, open ? u"#E6F1FB"_s : u"#F1F2F4"_s,
                            open ? u"#1D5FA8"_s : u"#4B5563"_s));

    const MyText::SubtitleOptions timeStyle{.size = 13, .color = QColor(0x37, 0x41, 0x51)};
    auto *start = passive(MyText::subtitle(QuizText::dateTime(test.startTime()), timeStyle));
    start->setObjectName(u"startTime"_s);
    auto *end = passive(MyText::subtitle(QuizText::dateTime(test.endTime()), timeStyle));
    end->setObjectName(u"endTime"_s);
    auto *price = passive(MyText::subtitle(
        QuizText::priceLine(test), {.size = 14, .weight = QFont::DemiBold, .color = AppTheme::brand()}));
    price->setObjectName(u"price"_s);
    auto *description = passive(
        MyText::captions(test.description(), {.size = 13, .color = QColor(0x6B, 0x72, 0x80), .maxLine = 5}));
    description->setObjectName(u"description"_s);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    column->addLayout(nameRow);
    column->addWidget(divider());
    column->addWidget(start);
    column->addWidget(end);
    column->addWidget(divider());
    column->addWidget(price);
    column->addWidget(divider());
    column->addWidget(description, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(12);
    if (AuthController::isAdminUser()) {
        // The lambda copies m_test and m_reload at click time, so the coroutine owns its copies
        // even if the card is rebuilt meanwhile.
        makeDeleteButton(
            [this] { DetachedTask::start(deleteThenReload(m_test, m_reload), u"Deleting a mock test"_s); });
        // On a white card the bin needs a faint ring to read as a button.
        deleteButton()->setStyleSheet(
            u"QToolButton { background: #FEF2F2; border: none; border-radius: 18px; }"
            u"QToolButton:hover { background: #FDE0E0; }"_s);
        side->addWidget(deleteButton(), 0, Qt::AlignRight);
    }
    // mayOpen chooses between the View label and the Subscribe button, so exactly one of m_view
    // and m_subscribe is set and the other stays null.
    if (mayOpen(test)) {
        m_view = passive(
            MyText::subtitle(u"View"_s, {.size = 15, .weight = QFont::DemiBold, .color = AppTheme::brand()}));
        m_view->setObjectName(u"view"_s);
        side->addWidget(m_view, 0, Qt::AlignRight);
    } else {
        m_subscribe = new QPushButton(u"Subscribe"_s);
        m_subscribe->setObjectName(u"subscribe"_s);
        m_subscribe->setProperty("variant", u"filled"_s);
        m_subscribe->setCursor(Qt::PointingHandCursor);
        m_subscribe->setMinimumWidth(120);
        // Nothing happens without a HomeProvider; the purchase runs detached, and the card itself
        // does not change once it is started.
        connect(m_subscribe, &QPushButton::clicked, this, [this] {
            if (HomeProvider *home = HomeProvider::of())
                DetachedTask::start(home->onSubscribeTest(m_test), u"Buying a mock test"_s);
        });
        side->addWidget(m_subscribe, 0, Qt::AlignRight);
    }
    side->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 16, 16);
    row->setSpacing(16);
    row->addLayout(column, 1);
    row->addLayout(side);
}

bool MockTestCard::mayOpen(const MockTest &test)
{
    // Order matters: a free test opens for anyone; when a HomeProvider exists, its subscription
    // check alone decides, even for an administrator; the admin flag counts only when there is no
    // provider.
    if (test.isFree())
        return true;
    if (const HomeProvider *home = HomeProvider::of())
        return home->hasSubscriptionMock(test);
    return AuthController::isAdminUser();
}

QString MockTestCard::windowChip(const MockTest &test)
{
    const auto start = test.startDateTime();
    const auto end = test.endDateTime();
    // A missing start or end gives "Unavailable". Both comparisons are strict, so a now equal to
    // the start gives "Open now", and a now equal to the end gives "Closed".
    if (!start || !end)
        return u"Unavailable"_s;
    const LocalDateTime now = LocalDateTime::now();
    if (now < *start)
        return u"Upcoming"_s;
    if (now < *end)
        return u"Open now"_s;
    return u"Closed"_s;
}

void MockTestCard::open()
{
    // pushIf receives mayOpen's answer as its condition, so the same check that chose View or
    // Subscribe also guards the quiz route.
    WRouterPP::pushIf(this, mayOpen(m_test), MockRoutes::quiz(m_test));
}

void MockTestCard::edit()
{
    // Anyone else gets the usual "no access" notice.
    if (!AuthController::isAdminUser()) {
        WRouterPP::pushIf(this, false, MockRoutes::createMockTest(m_test));
        return;
    }
    // The card is passed as the navigation context; the coroutine holds it in a QPointer, while
    // the test and reload are its own copies.
    DetachedTask::start(editThenReload(this, m_test, m_reload), u"Editing a mock test"_s);
}

void MockTestCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel antialiased border inside the widget's rect, so the
    // outer half of the line is not clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QPen(QColor(0xE3, 0xE8, 0xEF), 1));
    painter.drawPath(shape);
    // The focus ring is drawn last so it sits on top of both the fill and the border.
    paintFocusRing(painter);
}
