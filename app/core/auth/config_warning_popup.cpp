/*
 * Turns the remote configuration record into at most one dialog. decide() picks one of four
 * outcomes: a maintenance notice, a forced update, an optional update, or nothing. init() maps
 * that choice onto a dialog, adding a download button only for updates, and show() hands the
 * dialog to the navigator. The download button opens the installation's download page through the
 * platform URL launcher.
 */
#include "core/auth/config_warning_popup.h"

#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/models/config_model.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"

#include <QUrl>

using namespace Qt::StringLiterals;

std::optional<ConfigWarningPopup::Decision> ConfigWarningPopup::decide(const ConfigModel &config,
                                                                       const QString &buildNumber)
{
    // Checked before any version comparison, so maintenance blocks the user even when this build
    // is the current release.
    if (config.isMaintenance()) {
        return Decision{false, u"Maintenance Mode"_s,
                        config.maintenanceMessage().value_or(
                            u"App is in maintenance mode. Please try again after some time."_s),
                        false};
    }
    // Only an exact textual match means this build is the current release;
    // any other value, a missing one included, means an update exists.
    const std::optional<QString> current = config.androidVersion();
    // With build "45" and a record saying "45", nothing is shown; "44", "45 " or an absent value
    // all fall through to an update dialog.
    if (current && *current == buildNumber)
        return std::nullopt;
    if (config.isForceUpdate()) {
        return Decision{false, u"Update App"_s,
                        config.forceMessage().value_or(u"Update is required to continue using the app."_s),
                        true};
    }
    // The only dismissible outcome, and it still offers the download button; its text also comes
    // from the force message field.
    return Decision{true, u"Update Available"_s,
                    config.forceMessage().value_or(u"Update is available to install"_s), true};
}

QCoro::Task<void> ConfigWarningPopup::init(ConfigModel config)
{
    const std::optional<Decision> decision = decide(config, AppConst::buildNumber());
    if (!decision)
        co_return;
    std::optional<Button> button;
    // Only the two update decisions set updateButton, so the maintenance notice has no action at
    // all.
    if (decision->updateButton)
        button = Button{u"Update Now"_s, &ConfigWarningPopup::openDownloadPage};
    co_await show(decision->dismissible, decision->message, decision->title, std::move(button));
}

QCoro::Task<void> ConfigWarningPopup::show(bool dismissible, QString message, QString title,
                                           std::optional<Button> button)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator) {
        Log::warning(u"Configuration notice \"%1\" not shown: no navigator"_s.arg(title));
        co_return;
    }
    ConfigDialog dialog;
    dialog.dismissible = dismissible;
    dialog.title = std::move(title);
    dialog.message = std::move(message);
    if (button) {
        dialog.buttonLabel = button->label;
        dialog.action = std::move(button->onPressed);
    }
    co_await navigator->showConfigDialog(std::move(dialog));
}

void ConfigWarningPopup::openDownloadPage()
{
    UrlLauncher *launcher = PlatformRegistry::urlLauncher();
    const QUrl url(InstallationSettings::current().downloadPageUrl);
    // A missing launcher, a malformed address and an empty configured address each end in this one
    // log line, without any attempt to open.
    if (!launcher || !url.isValid() || url.isEmpty()) {
        Log::warning(u"Download page not opened"_s);
        return;
    }
    // A launcher that reports failure gets its own log line, so the two causes can be told apart.
    if (!launcher->openUrl(url))
        Log::warning(u"Download page could not be opened"_s);
}
