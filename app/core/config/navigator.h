#pragma once

// The one way code below the screens talks to the user: toasts, dialogs and
// navigation. The screen layer implements it on the navigation root; tests
// install a recording fake. Reached through AppConst::navKey().

#include "core/config/routes.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// A modal question with a confirming and a cancelling button. Answered true
// only by the confirming button; cancelling or dismissing answers false.
struct ConfirmDialog
{
    QString title;
    QString message;
    QString confirmLabel;
    QString cancelLabel;

    friend bool operator==(const ConfirmDialog &, const ConfirmDialog &) = default;
};

// The configuration gate's notice. A dialog that is not dismissible refuses
// the back action and clicks outside, and has no "Close" button.
struct ConfigDialog
{
    bool dismissible = false;
    QString title;
    QString message;
    // The optional action button; pressing it runs action and leaves the dialog open.
    std::optional<QString> buttonLabel;
    std::function<void()> action;
};

class Navigator
{
public:
    virtual ~Navigator() = default;

    // A short notice centred over the window.
    virtual void showToast(const QString &message) = 0;

    // Shows the question over the current screen; completes with the answer.
    virtual QCoro::Task<bool> confirm(ConfirmDialog dialog) = 0;

    // Shows the dialog over the current screen; completes when it is closed
    // (never, for a dialog that cannot be dismissed).
    virtual QCoro::Task<void> showConfigDialog(ConfigDialog dialog) = 0;

    // Removes every screen and shows the route's screen alone.
    virtual void replaceAll(const Route &route) = 0;

    // Pushes the route's screen; completes with the value it closes with
    // (an invalid QVariant when closed without one).
    virtual QCoro::Task<QVariant> open(Route route) = 0;

    // open() for screens that answer yes or no: absent when closed without an answer.
    QCoro::Task<std::optional<bool>> openForAnswer(Route route)
    {
        const QVariant result = co_await open(std::move(route));
        if (result.typeId() != QMetaType::Bool)
            co_return std::nullopt;
        co_return result.toBool();
    }
};
