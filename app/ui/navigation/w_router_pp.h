#pragma once

// The navigation operations every screen uses. `context` is any widget of the
// screen that navigates (or nullptr for the application's root stack); each
// operation acts on the stack that holds it. Every push completes with the
// value its screen is closed with, an invalid QVariant when closed without one.
// A discarded result is fine: the push happens when the call is made.

#include "core/config/routes.h"

#include <QCoroTask>
#include <QVariant>

#include <functional>

class QWidget;

class WRouterPP
{
public:
    WRouterPP() = delete;

    static QCoro::Task<QVariant> push(const QWidget *context, QWidget *screen);
    static QCoro::Task<QVariant> push(const QWidget *context, const Route &route);
    static QCoro::Task<QVariant> pushReplacement(const QWidget *context, QWidget *screen);
    static QCoro::Task<QVariant> pushReplacement(const QWidget *context, const Route &route);
    static QCoro::Task<QVariant> pushReplacementAll(const QWidget *context, QWidget *screen);
    static QCoro::Task<QVariant> pushReplacementAll(const QWidget *context, const Route &route);

    // push when condition holds; otherwise the toast "You don't have access to
    // this content !", nothing opens and the result is no value at once.
    // The screen is built only when it is shown.
    static QCoro::Task<QVariant> pushIf(const QWidget *context, bool condition,
                                        std::function<QWidget *()> screen);
    static QCoro::Task<QVariant> pushIf(const QWidget *context, bool condition, const Route &route);

    // Closes the current screen, handing result to whoever opened it.
    static void pop(const QWidget *context, const QVariant &result = {});
    // pop as a ready-made action, for buttons such as "Close".
    static std::function<void()> popAction(const QWidget *context);

    static QString noAccessMessage();
};
