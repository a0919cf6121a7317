/*
 * Builds the live class page: a scrolling column capped at kColumnWidth inside an outer row, under
 * a top bar with the class name and above a fixed dark bar holding the join button. When the
 * router creates the page, it turns the route's "live_class" record back into a LiveClass. Joining
 * accepts a subscription in HomeProvider, a free class or an administrator, then hands the meeting
 * link to the platform's URL launcher.
 */
#include "ui/home/live_class_details.h"

#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "ui/home/home_routes.h"
#include "ui/home/live_class_card.h"
#include "ui/home/route_records.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/image_loader_tile.h"
#include "ui/widgets/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The page is built from the "live_class" parameter that HomeRoutes::liveClass puts into the
// route.
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::liveClassName(),
    [](const Route &route) { return new LiveClassDetails(routeRecord<LiveClass>(route, "live_class")); },
    u"Live class"_s);
} // namespace

LiveClassDetails::LiveClassDetails(const LiveClass &liveClass, QWidget *parent)
    : QWidget(parent)
    , m_liveClass(liveClass)
    , m_join(new QPushButton(u"Join with Google Meet"_s))
{
    setObjectName(u"LiveClassDetails"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    auto *picture = new ImageTile;
    picture->setObjectName(u"liveClassPicture"_s);
    picture->setFixedHeight(350);
    picture->setRadius(12);
    picture->setBackground(QColor(0x17, 0x1F, 0x2E));
    picture->setUrl(QUrl(liveClass.image()));

    // A column of reading width, centred on wide windows.
    auto *content = new QWidget;
    // Wider than kColumnWidth, the spare width falls to the outer row around the column; narrower
    // windows give the column their full width.
    content->setMaximumWidth(kColumnWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);
    column->addWidget(picture);
    QLabel *time =
        MyText::captions(LiveClassCard::timeText(liveClass), {.size = 13, .color = QColor(0xB4, 0x53, 0x09)});
    time->setObjectName(u"liveClassTime"_s);
    column->addWidget(time);
    QLabel *name = MyText::title(liveClass.name(),
                                 {.size = 28, .width = QFont::Light, .color = QColor(0x11, 0x18, 0x27)});
    name->setWordWrap(true);
    column->addWidget(name);
    QLabel *description =
        MyText::captions(liveClass.description(), {.size = 13, .color = QColor(0x6B, 0x72, 0x80)});
    description->setWordWrap(true);
    column->addWidget(description);
    if (AuthController::isAdminUser()) {
        // Shown to check, not to follow.
        m_link = new QLabel(liveClass.link().toHtmlEscaped());
        m_link->setObjectName(u"meetingLink"_s);
        m_link->setStyleSheet(u"color: #1D4ED8; text-decoration: underline; font-size: 14px;"_s);
        m_link->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(m_link);
    }
    column->addStretch(1);

    auto *centre = new QWidget;
    auto *centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->addWidget(content);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centre);
    // The backgrounds are left unfilled so the page's styled background shows through the scroll
    // area.
    centre->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto *bar = new QWidget;
    bar->setObjectName(u"joinBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"QWidget#joinBar { background: #0B1220; }"_s);
    auto *barRow = new QVBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    m_join->setObjectName(u"join"_s);
    m_join->setCursor(Qt::PointingHandCursor);
    m_join->setStyleSheet(
        u"QPushButton { background: #FFB300; color: #111111; border-radius: 8px; min-height: 44px;"
        u" max-height: 44px; font-size: 16px; font-weight: 700; }"_s);
    barRow->addWidget(m_join);
    connect(m_join, &QPushButton::clicked, this, &LiveClassDetails::join);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new TopBar(liveClass.name()));
    page->addWidget(scroll, 1);
    page->addWidget(bar);
}

QString LiveClassDetails::noSubscriptionMessage()
{
    return u"You don't have an active subscription to join this class"_s;
}

void LiveClassDetails::join()
{
    // Any subscription counts here, whatever its semester and expiry.
    const HomeProvider *home = HomeProvider::of();
    // Any one of the three is enough; with no HomeProvider, only a free class or an administrator
    // may join.
    const bool allowed = (home && home->hasSub()) || m_liveClass.isFree() || AuthController::isAdminUser();
    if (!allowed) {
        // A refused join shows the message and returns before any URL is opened.
        Toast::show(this, noSubscriptionMessage());
        return;
    }
    // When the platform supplies no launcher, the click does nothing and shows no message.
    if (UrlLauncher *launcher = PlatformRegistry::urlLauncher())
        launcher->openUrl(QUrl(m_liveClass.link()));
}
