/*
 * Shows one of two states of the device-link screen for the signed-in account, chosen by
 * notMatched(). In one state the account is bound to another device and access is refused. In the
 * other it can be bound to this device, or the user can sign in again. redraw() rebuilds texts,
 * icon and bottom buttons whenever the AuthController reports a change. busy() joins the screen's
 * own flag with the controller's loading state, and both actions return early while it holds.
 * linkDevice() saves the record with this screen's device id, then replaces every screen with
 * home; reLogin() asks the controller to log out.
 */
#include "ui/auth/setup_device.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/log.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/busy_veil.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Registers the screen at static initialisation. The factory builds it from the route's "deviceId"
// text and supplies a title and a sample route for the registry.
const bool registered = ScreenFactory::registerRoute(
    Route::setupDeviceName(), [](const Route &route) { return new SetupDevice(route.text("deviceId")); },
    u"Link device"_s, Route::setupDevice(u"00000000-0000-4000-8000-000000000000"_s));
}

SetupDevice::SetupDevice(const QString &deviceId, QWidget *parent)
    : QWidget(parent)
    , m_deviceId(deviceId)
    , m_icon(new QLabel)
    , m_title(MyText::title(QString(), {.size = 22, .align = Qt::AlignCenter}))
    , m_message(MyText::subtitle(QString(), {.size = 15, .color = QColor(0x4B, 0x55, 0x63)}))
    , m_bottomBar(new QWidget)
{
    setObjectName(u"SetupDevice"_s);
    // Without auto-fill the Window colour set on the palette below would not be painted behind the
    // child widgets.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Reached by replacing every screen: there is nothing to go back to.
    RouterView::setBackRefused(this);

    auto *bar = new TopBar(QString(), false);

    m_icon->setAlignment(Qt::AlignCenter);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    // The object-name selector limits the white rounded card style to the panel itself, so the
    // labels inside keep their own styles.
    auto *panel = new QFrame;
    panel->setObjectName(u"devicePanel"_s);
    panel->setStyleSheet(u"QFrame#devicePanel { background: white; border-radius: 16px; }"_s);
    panel->setMaximumWidth(560);
    auto *inside = new QVBoxLayout(panel);
    inside->setContentsMargins(28, 32, 28, 32);
    inside->setSpacing(14);
    inside->addWidget(m_icon);
    inside->addWidget(m_title);
    inside->addWidget(m_message);

    // Stretches of 1 on each side against the panel's 100 let the panel take the width up to its
    // 560 maximum; the two side stretches then share the remainder evenly.
    auto *centred = new QWidget;
    auto *centredRow = new QHBoxLayout(centred);
    centredRow->setContentsMargins(16, 24, 16, 24);
    centredRow->addStretch(1);
    centredRow->addWidget(panel, 100);
    centredRow->addStretch(1);
    // widgetResizable makes the inner widget fill the viewport, so the stretches above and below
    // centre the card vertically whenever it is shorter than the view. Once it is taller, the card
    // scrolls.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: black; }"_s);
    auto *scrolled = new QWidget;
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->addStretch(1);
    scrolledColumn->addWidget(centred);
    scrolledColumn->addStretch(1);
    scroll->setWidget(scrolled);

    // The bar starts empty; redraw() adds the two buttons only in the linkable state.
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(16, 12, 16, 16);
    bottom->setSpacing(12);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);
    column->addWidget(m_bottomBar);

    m_veil = new BusyVeil(this);
    // With no controller the screen is drawn once and never redrawn.
    if (AuthController *auth = AuthController::of())
        connect(auth, &AuthController::changed, this, &SetupDevice::redraw);
    redraw();
}

bool SetupDevice::notMatched() const
{
    // No controller or no signed-in record counts as linkable, not as a mismatch.
    const AuthController *auth = AuthController::of();
    if (!auth || !auth->details())
        return false;
    // A record already bound to this device is not a mismatch: the start-up
    // write-back binds an unbound account to this device, and a later run of
    // the check reads that back while this screen still offers the link.
    const QString bound = auth->details()->deviceId().value_or(QString());
    // Example: a bound id that is empty gives false (link offered); bound "B" with m_deviceId "A"
    // gives true; bound "A" with m_deviceId "A" gives false.
    return !bound.isEmpty() && bound != m_deviceId;
}

QString SetupDevice::titleText() const
{
    return m_title->text();
}

QString SetupDevice::messageText() const
{
    return m_message->text();
}

bool SetupDevice::busy() const
{
    const AuthController *auth = AuthController::of();
    // True while either this screen is saving or the controller is loading, so both actions ignore
    // taps during the other's work.
    return m_localBusy || (auth && auth->loading());
}

void SetupDevice::setLocalBusy(bool busy)
{
    m_localBusy = busy;
    // The veil follows the combined state. Clearing the local flag leaves it up while the
    // controller still loads.
    m_veil->setBusy(this->busy());
}

void SetupDevice::redraw()
{
    // Every controller change refreshes the veil, since the controller's loading state feeds
    // busy().
    m_veil->setBusy(busy());
    if (notMatched()) {
        m_icon->setPixmap(QIcon(u":/quenlo/widgets/warning_outline.svg"_s).pixmap(72, 72));
        m_title->setText(u"Device Not Matched !"_s);
        m_message->setText(
            u"This device does not match the one previously used to log in. To protect your account, we have "
            u"temporarily restricted access from this device. Please contact us to reset your device and "
            u"continue your subscription."_s);
        // Both buttons are deleted and nulled, so the getters return null in this state and a
        // later linkable redraw creates fresh ones. A deleted widget also leaves its layout.
        delete m_link;
        m_link = nullptr;
        delete m_reLogin;
        m_reLogin = nullptr;
        m_bottomBar->hide();
        return;
    }
    m_icon->setPixmap(QIcon(u":/quenlo/widgets/shield.svg"_s).pixmap(72, 72));
    m_title->setText(u"Link Your Device !"_s);
    m_message->setText(
        u"Welcome! To get started, please link your device to your account to continue. This helps us keep "
        u"your subscription secure. If you need assistance, our support team is here to help."_s);
    // Buttons and their connections are made only once per life of the buttons, so repeated
    // redraws neither duplicate them nor connect them twice.
    if (!m_link) {
        m_link = new QPushButton(u"Link Device"_s);
        m_link->setObjectName(u"linkDevice"_s);
        m_link->setStyleSheet(u"QPushButton { background: #FFB300; color: black; min-width: 0px; }"
                              u" QPushButton:hover { background: #FFA000; }"_s);
        m_reLogin = new QPushButton(u"Re-Login"_s);
        m_reLogin->setObjectName(u"reLogin"_s);
        m_reLogin->setStyleSheet(u"QPushButton { background: #E53935; color: white; min-width: 0px; }"
                                 u" QPushButton:hover { background: #D32F2F; }"_s);
        m_bottomBar->layout()->addWidget(m_link);
        m_bottomBar->layout()->addWidget(m_reLogin);
        connect(m_link, &QPushButton::clicked, this,
                [this] { DetachedTask::start(linkDevice(), u"Linking the device"_s); });
        connect(m_reLogin, &QPushButton::clicked, this,
                [this] { DetachedTask::start(reLogin(), u"Signing in again"_s); });
    }
    m_bottomBar->show();
}

QCoro::Task<void> SetupDevice::linkDevice()
{
    // Refused while busy, which stops double taps, and in the mismatch state.
    if (busy() || notMatched())
        co_return;
    // The screen can be destroyed while the save is awaited; the pointer turns null then.
    QPointer<SetupDevice> self(this);
    setLocalBusy(true);
    const AuthController *auth = AuthController::of();
    // With no controller or no record nothing is saved, but the screen still moves on to home.
    if (auth && auth->details()) {
        // The reply is not examined: a link that did not stick shows this screen again at the next start.
        const UserModel linked = auth->details()->copyWith(m_deviceId);
        try {
            co_await linked.createOrUpdate();
        } catch (const std::exception &error) {
            // A failure is only logged; navigation to home still follows.
            Log::warning(u"Linking the device failed: "_s + QString::fromUtf8(error.what()));
        }
    }
    // After destruction no member may be touched, so the coroutine ends here.
    if (!self)
        co_return;
    setLocalBusy(false);
    // Every screen is replaced by home, so no route back to this screen remains.
    WRouterPP::pushReplacementAll(this, Route::home());
}

QCoro::Task<void> SetupDevice::reLogin()
{
    // A tap while busy is ignored; otherwise the logout is awaited on the controller, if one
    // exists.
    if (busy())
        co_return;
    if (AuthController *auth = AuthController::of())
        co_await auth->logout();
}
