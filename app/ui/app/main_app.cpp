#include "ui/app/main_app.h"

#include "core/app_providers.h"
#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/auth/settings_provider.h"
#include "core/config/app_const.h"
#include "core/config/routes.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "core/mock_test/mock_provider.h"
#include "core/services/notification_service.h"
#include "core/services/pn_handler.h"
#include "core/services/shared_preferences_services.h"
#include "ui/app/ui_navigator.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

MainApp::MainApp(QWidget *parent)
    : QWidget(parent)
    , m_router(new RouterView(this))
    , m_navigator(std::make_unique<UiNavigator>(m_router))
    , m_afterFirstFrame(&MainApp::startAfterFirstFrame)
{
    setObjectName(u"mainApp"_s);
    // The one supported locale, whatever the desktop's: dates, numbers and names read the same everywhere.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_router);

    RouterView::setRoot(m_router);
    AppConst::setNavKey(m_navigator.get());
    makeStateHolders();
    // Push messages that arrive from now on, and the one that opened the application.
    PNHandler::registerPushListeners();

    // Only the stored flag decides; the sign-in check replaces the screen later when needed.
    const Route first = SharedPreferencesServices::isLoggedIn() ? Route::home() : Route::signIn();
    m_router->pushReplacementAll(ScreenFactory::create(first));
    watchFirstFrame();
}

MainApp::~MainApp()
{
    if (AppConst::navKey() == m_navigator.get())
        AppConst::setNavKey(nullptr);
    if (RouterView::root() == m_router)
        RouterView::setRoot(nullptr);
    AppProviders::clear();
}

void MainApp::makeStateHolders()
{
    // The holders live as long as the root; creating AuthController starts its init().
    if (!AppProviders::authController())
        AuthController::create(this);
    if (!AppProviders::settingsProvider())
        AppProviders::setSettingsProvider(new SettingsProvider(this));
    if (!AppProviders::homeProvider())
        AppProviders::setHomeProvider(new HomeProvider(this));
    if (!AppProviders::mockProvider())
        AppProviders::setMockProvider(new MockProvider(this));
}

void MainApp::watchFirstFrame()
{
    if (m_watching)
        return;
    m_watching = true;
    // The first paint of anything inside the root while its window is on
    // screen is the first frame the user sees. The root itself may never be
    // painted (an opaque first screen covers it whole), so the paints are
    // watched application-wide, and only until that first one. A render of
    // the hidden window (grab()) paints too, and does not count.
    QCoreApplication::instance()->installEventFilter(this);
}

bool MainApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_afterFirstFrameDone && watched->isWidgetType()
        && (watched == this || isAncestorOf(static_cast<QWidget *>(watched))) && onScreen()) {
        m_afterFirstFrameDone = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // Runs once the frame is out, never inside the paint.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT firstFrameDrawn();
            if (m_afterFirstFrame)
                m_afterFirstFrame();
        });
    }
    return QWidget::eventFilter(watched, event);
}

bool MainApp::onScreen() const
{
    const QWidget *top = window();
    const QWindow *handle = top->windowHandle();
    return top->isVisible() && handle && handle->isExposed();
}

void MainApp::startAfterFirstFrame()
{
    if (AuthController *auth = AppProviders::authController())
        DetachedTask::start(auth->init(), u"Sign-in check"_s);
    if (HomeProvider *home = AppProviders::homeProvider())
        DetachedTask::start(home->configure(), u"Configuration"_s);
    DetachedTask::start(NotificationService::init(), u"Notification service"_s);
}
