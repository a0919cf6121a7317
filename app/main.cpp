// The application's entry, called by the host once its window exists.

#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/services/notification_service.h"
#include "core/services/shared_preferences_services.h"
#include "platform/host_context.h"
#include "platform/payment_checkout.h"
#include "platform/platform_registry.h"
#include "ui/app/main_app.h"
#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A null plugins table registers nothing. Service pointers are copied as given, even null ones,
// while each factory is registered only when the host supplies its create function. Every factory
// captures the host pointer and passes it back on each call.
void registerPlugins(const QuenloHostContext &context)
{
    const QuenloHostPlugins *plugins = context.plugins;
    if (!plugins)
        return;
    PlatformRegistry::setLocalNotifications(plugins->localNotifications);
    PlatformRegistry::setFilePicker(plugins->filePicker);
    PlatformRegistry::setPushClient(plugins->pushClient);
    PlatformRegistry::setShareService(plugins->shareService);
    PlatformRegistry::setUrlLauncher(plugins->urlLauncher);
    PlatformRegistry::setDocumentsFolder(plugins->documentsFolder);
    if (plugins->createPaymentCheckout) {
        auto create = plugins->createPaymentCheckout;
        void *host = context.host;
        PlatformRegistry::setPaymentCheckoutFactory(
            [create, host] { return std::unique_ptr<PaymentCheckout>(create(host)); });
    }
    if (plugins->createWebView) {
        auto create = plugins->createWebView;
        void *host = context.host;
        PlatformRegistry::setWebViewFactory([create, host](QWidget *parent) { return create(host, parent); });
    }
    if (plugins->createPdfView) {
        auto create = plugins->createPdfView;
        void *host = context.host;
        PlatformRegistry::setPdfViewFactory([create, host](QWidget *parent) { return create(host, parent); });
    }
    if (plugins->createVideoPlayer) {
        auto create = plugins->createVideoPlayer;
        void *host = context.host;
        PlatformRegistry::setVideoPlayerFactory(
            [create, host](QWidget *parent) { return create(host, parent); });
    }
    if (plugins->phoneNumbers) {
        auto load = plugins->phoneNumbers;
        void *host = context.host;
        PlatformRegistry::setPhoneNumbersLoader([load, host] { return load(host); });
    }
}

// The problem with the installation settings, when they could not be loaded.
std::optional<QString> loadInstallationSettings(const QString &dataDir)
{
    // On success the loaded settings become current; on failure the reason is logged, printed to
    // stderr and returned so it can be shown once the window is up.
    const Result<InstallationSettings> settings =
        InstallationSettings::load(InstallationSettings::defaultPath(dataDir));
    if (settings) {
        InstallationSettings::setCurrent(settings.value());
        return std::nullopt;
    }
    Log::warning(u"Installation settings not loaded: "_s + settings.error());
    std::fprintf(stderr, "qn: installation settings not loaded: %s\n", qPrintable(settings.error()));
    return settings.error();
}

// Without its settings the application still starts (downloaded notes and
// classes open without the service), but whoever runs it is told which file
// is at fault and how, over the window rather than only on a console.
void showSettingsProblem(QWidget *window, const QString &problem)
{
    auto *box =
        new QMessageBox(QMessageBox::Warning, u"Installation settings"_s,
                        u"Quenlo could not load its installation settings."_s, QMessageBox::Ok, window);
    box->setObjectName(u"settingsProblem"_s);
    box->setInformativeText(problem
                            + u"\n\nUntil the file is put right nothing can be fetched from the service; "
                              "downloaded notes and classes still open."_s);
    // The box deletes itself when closed; open() shows it window-modal without blocking, so
    // startUp finishes while it is still open.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Arguments are taken by value because the coroutine runs on after quenlo_app_main has returned;
// the QPointer becomes null if the window is destroyed meanwhile, which is checked before use.
QCoro::Task<void> startUp(QuenloHostContext context, QPointer<QWidget> window,
                          std::optional<QString> settingsProblem)
{
    // The push service comes up first; its failure only means no push messages.
    co_await NotificationService::startPushService();
    try {
        // This runs after quenlo_app_main has set the organization and application names that the
        // default preferences folder depends on; an exception here ends the event loop with code
        // 1.
        SharedPreferencesServices::initPrefs();
        AppConst::setPackageInfo(QString::fromUtf8(context.productVersion ? context.productVersion : ""));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "qn: the application cannot start: %s\n", error.what());
        QCoreApplication::exit(1);
        co_return;
    }
    Log::debug(AppConst::appVersion() + u" ("_s + AppConst::buildNumber() + u")"_s);
    if (!window) {
        std::fprintf(stderr, "qn: the main window is gone\n");
        QCoreApplication::exit(1);
        co_return;
    }
    auto *root = new MainApp(window);
    // The theme's after-first-frame step waits for MainApp's first frame; root is the connection's
    // context, so the connection goes away with it.
    QObject::connect(root, &MainApp::firstFrameDrawn, root, [] {
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::afterFirstFrame(*app);
    });
    // A window without a layout gets a margin-less column so the root fills it; an existing layout
    // is reused.
    if (!window->layout()) {
        auto *column = new QVBoxLayout(window);
        column->setContentsMargins(0, 0, 0, 0);
    }
    window->layout()->addWidget(root);
    // rootReady is optional and is called only after the root has been added.
    if (context.rootReady)
        context.rootReady(context.host);
    // The settings problem is shown last, over the mounted interface.
    if (settingsProblem)
        showSettingsProblem(window, *settingsProblem);
}

} // namespace

extern "C" Q_DECL_EXPORT int quenlo_app_main(const QuenloHostContext *context)
{
    // A context struct smaller than this build expects is rejected before any other field is read.
    if (!context || context->structSize < sizeof(QuenloHostContext)) {
        std::fprintf(stderr, "qn: the host and the application do not match\n");
        return 1;
    }
    // The host must already have created a QApplication, not only a core application, and must
    // pass its window.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || !context->window) {
        std::fprintf(stderr, "qn: the application needs the host's window\n");
        return 1;
    }
    // The names are set before QSettings or QStandardPaths are used, including by the preferences
    // store.
    QCoreApplication::setOrganizationName(u"Quenlo"_s);
    QCoreApplication::setApplicationName(u"Quenlo"_s);
    app->setApplicationDisplayName(u"Quenlo"_s);
    AppTheme::main(*app);
    registerPlugins(*context);
    std::optional<QString> settingsProblem =
        loadInstallationSettings(QString::fromUtf8(context->dataDir ? context->dataDir : ""));
    // 0 is returned without waiting for startUp; failures it meets later end the event loop with
    // code 1 instead of being returned here.
    [[maybe_unused]] auto running =
        startUp(*context, QPointer<QWidget>(context->window), std::move(settingsProblem));
    return 0;
}
