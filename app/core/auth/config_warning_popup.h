#pragma once

// The configuration gate: from the remote configuration record, stop the
// user with a maintenance notice, force or offer an update, or do nothing.

#include "core/config/navigator.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class ConfigModel;

class ConfigWarningPopup
{
public:
    // The dialog's optional action button.
    struct Button
    {
        QString label;
        std::function<void()> onPressed;
    };

    // What the gate shows for a record when this build is buildNumber;
    // nothing when the record names this build and no maintenance is on.
    // The "Update Now" action is not filled in here.
    struct Decision
    {
        bool dismissible = false;
        QString title;
        QString message;
        bool updateButton = false;

        friend bool operator==(const Decision &, const Decision &) = default;
    };
    static std::optional<Decision> decide(const ConfigModel &config, const QString &buildNumber);

    // Shows at most one dialog for the record, against AppConst's build
    // number; completes when that dialog is closed.
    static QCoro::Task<void> init(ConfigModel config);

    // Shows the dialog over the current screen through the navigator;
    // completes when it is closed. Without a navigator nothing is shown.
    static QCoro::Task<void> show(bool dismissible, QString message, QString title,
                                  std::optional<Button> button = std::nullopt);

    // Opens the application's download page in the web browser. A failure is not reported.
    static void openDownloadPage();
};
