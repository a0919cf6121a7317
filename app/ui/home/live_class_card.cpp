/*
 * Builds a live class card on the shared PictureCard. It adds the start time under the text and,
 * for administrators, a bin that deletes the class through HomeProvider; open and edit push the
 * detail route and the content form route.
 */
#include "ui/home/live_class_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LiveClassCard::LiveClassCard(const LiveClass &liveClass, QWidget *parent)
    : PictureCard(liveClass.name(), liveClass.description(), liveClass.image(), 1, parent)
    , m_liveClass(liveClass)
{
    setObjectName(u"liveClassCard"_s);
    setFixedWidth(kWidth);
    QLabel *time = MyText::captions(timeText(liveClass), {.size = 11, .color = QColor(0xFF, 0xC1, 0x07)});
    time->setObjectName(u"liveClassTime"_s);
    // The time label lets mouse events through, so a tap on it still reaches the card.
    time->setAttribute(Qt::WA_TransparentForMouseEvents);
    textColumn()->addWidget(time);
    // The administrator check runs once when the card is built, so the bin matches the rights held
    // at that moment.
    if (AuthController::isAdminUser()) {
        QToolButton *bin = makeDeleteButton([this] {
            if (HomeProvider *home = HomeProvider::of())
                DetachedTask::start(home->delete_(m_liveClass), u"Deleting a live class"_s);
        });
        row()->addWidget(bin, 0, Qt::AlignRight | Qt::AlignBottom);
    }
}

QString LiveClassCard::timeText(const LiveClass &liveClass)
{
    // A class without a time shows the current moment, so the label is never empty.
    const QDateTime when = liveClass.time() ? liveClass.time()->toDate() : QDateTime::currentDateTime();
    // The locale is fixed, so the month name and AM/PM do not follow the system language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(when, u"MMMM d, yyyy h:mm:ss AP"_s);
}

void LiveClassCard::open()
{
    WRouterPP::push(this, HomeRoutes::liveClass(m_liveClass));
}

void LiveClassCard::edit()
{
    WRouterPP::pushIf(
        this, AuthController::isAdminUser(),
        HomeRoutes::contentFormWith(DataType::Live, Json{{"live_class", m_liveClass.toJson()}}));
}
