#pragma once

// The screens of the application in an offscreen window against a real
// qn-service: a navigation root, the app-wide theme, a preference store of
// the suite's own, and a navigator that both records what core asked for and
// really does it (toasts, replacing every screen, opening screens). Set
// QUENLO_SCREENSHOTS to a folder to keep a PNG of every snap().

#include "core/app_providers.h"
#include "core/auth/auth_controller.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/home/home_provider.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/phone_plans.h"
#include "fixtures/qn_service.h"
#include "fixtures/recording_navigator.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/image_loader.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <vector>

class ScreenNavigator : public RecordingNavigator
{
public:
    explicit ScreenNavigator(RouterView *router) : m_router(router) {}

    void showToast(const QString &message) override
    {
        RecordingNavigator::showToast(message);
        Toast::show(m_router, message);
    }

    void replaceAll(const Route &route) override
    {
        RecordingNavigator::replaceAll(route);
        m_router->pushReplacementAll(ScreenFactory::create(route));
    }

    QCoro::Task<QVariant> open(Route route) override
    {
        RecordingNavigator::open(route);
        return m_router->push(ScreenFactory::create(route));
    }

private:
    RouterView *m_router;
};

// Everything one suite needs; make it in initTestCase, reset() in init().
class ScreenHarness
{
public:
    explicit ScreenHarness(QnServiceProcess::Options options = {})
        : navigator(&router)
        , service(std::move(options))
    {
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::main(*app);
        RouterView::setRoot(&router);
        router.resize(1280, 720);
        router.show();
        AppConst::setNavKey(&navigator);
    }

    ~ScreenHarness()
    {
        // Running out of memory while the suite ends ends it either way.
        router.pushReplacementAll(new QWidget); // NOLINT(bugprone-unhandled-exception-at-new)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Let what the last screens started run out before its holders go.
        for (const auto &old : retiredHomes)
            QTRY_VERIFY_WITH_TIMEOUT(!old->loading(), 10000);
        if (home)
            QTRY_VERIFY_WITH_TIMEOUT(!home->loading(), 10000);
        AppProviders::clear();
        AppConst::setNavKey(nullptr);
        RouterView::setRoot(nullptr);
    }

    bool start(QString *error)
    {
        if (!prefsDir.isValid() || !service.start(error))
            return false;
        PhonePlans::registerModule();
        ImageLoader::setCacheDirectory(prefsDir.filePath(QStringLiteral("images")));
        InstallationSettings settings;
        settings.apiBaseUrl = service.baseUrl();
        settings.apiKey = service.apiKey();
        // The service's own media folder serves as the media store, so deletions reach the files.
        settings.ftpHost = QUrl::fromLocalFile(service.mediaDir()).toString();
        settings.publicUploadsUrl = service.uploadsUrl();
        settings.termsUrl = QStringLiteral("https://quenlo.example/terms");
        settings.privacyUrl = QStringLiteral("https://quenlo.example/privacy");
        InstallationSettings::setCurrent(settings);
        return true;
    }

    // A fresh preference store, fresh state holders and a single empty page.
    void reset(const QString &caseName)
    {
        navigator.reset();
        // The previous case's screens go before the state holders they listen to.
        router.pushReplacementAll(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppProviders::clear();
        // A reload the last screen started may still be running: the old holders stay until the end.
        if (home)
            retiredHomes.push_back(std::move(home));
        if (auth)
            retiredAuths.push_back(std::move(auth));
        PhonePlans::registerModule();
        SharedPreferencesServices::initPrefs(prefsDir.filePath(caseName + QStringLiteral(".ini")));
        SharedPreferencesServices::clear();
        auth = std::make_unique<AuthController>();
        home = std::make_unique<HomeProvider>();
        AppProviders::setAuthController(auth.get());
        AppProviders::setHomeProvider(home.get());
        router.resize(1280, 720);
    }

    // Replaces every screen by the route's, as core does.
    QWidget *show(const Route &route)
    {
        navigator.replaceAll(route);
        return router.top();
    }

    template<typename Screen>
    Screen *top() const
    {
        return qobject_cast<Screen *>(router.top());
    }

    QString newPhone() { return QStringLiteral("+9198765%1").arg(++m_phoneCounter, 5, 10, QLatin1Char('0')); }

    // Stores a user record as the service's own client would, and returns its id.
    QString seedUser(Json record)
    {
        QString id = record.contains("id") ? QString::fromStdString(record["id"].get<std::string>())
                                           : QUuid::createUuid().toString(QUuid::WithoutBraces);
        record["id"] = id.toStdString();
        if (!record.contains("is_deleted"))
            record["is_deleted"] = 0;
        if (!record.contains("is_admin"))
            record["is_admin"] = 0;
        if (!service.put(QStringLiteral("users"), id, record))
            ++seedFailures;
        return id;
    }

    // Stores a record under its own "id".
    bool put(const QString &endpoint, const Json &record)
    {
        return service.put(endpoint, QString::fromStdString(record.value("id", std::string())), record);
    }

    // Signs the user in as a restart finds them: the stored id, then their
    // record read back. Answers whether they are an administrator.
    bool signInAs(const QString &uid)
    {
        SharedPreferencesServices::setUid(uid);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(auth->getUser());
        return AuthController::isAdminUser();
    }

    Json storedUser(const QString &id)
    {
        const Json reply = service.getJson(QStringLiteral("rest/users/") + id);
        return reply.value("data", Json::object());
    }

    // Keeps a picture of the widget when QUENLO_SCREENSHOTS names a folder.
    static void snap(QWidget *widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("QUENLO_SCREENSHOTS");
        if (folder.isEmpty() || !widget)
            return;
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // snap() of the widget's window at its size and again at 800 px wide (name + "-800").
    static void snapAtBothWidths(QWidget *widget, const QString &name)
    {
        QWidget *window = widget->window();
        const QSize size = window->size();
        snap(window, name);
        if (qEnvironmentVariableIsEmpty("QUENLO_SCREENSHOTS"))
            return;
        window->resize(800, size.height());
        snap(window, name + QStringLiteral("-800"));
        window->resize(size);
    }

    static QString text(const Json &record, const char *key)
    {
        const Json value = record.value(key, Json());
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    }

    RouterView router;
    ScreenNavigator navigator;
    QnServiceProcess service;
    QTemporaryDir prefsDir;
    std::unique_ptr<AuthController> auth;
    std::unique_ptr<HomeProvider> home;
    std::vector<std::unique_ptr<HomeProvider>> retiredHomes;
    std::vector<std::unique_ptr<AuthController>> retiredAuths;
    int seedFailures = 0;

private:
    int m_phoneCounter = 0;
};
