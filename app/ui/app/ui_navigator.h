#pragma once

// The screens' side of the navigator that code below the screens talks
// through: toasts over the window, the confirming question, the
// configuration notice, and route-based navigation on the root stack.

#include "core/config/navigator.h"

#include <QPointer>

class RouterView;

class UiNavigator : public Navigator
{
public:
    explicit UiNavigator(RouterView *router);

    void showToast(const QString &message) override;
    QCoro::Task<bool> confirm(ConfirmDialog dialog) override;
    QCoro::Task<void> showConfigDialog(ConfigDialog dialog) override;
    void replaceAll(const Route &route) override;
    QCoro::Task<QVariant> open(Route route) override;

private:
    QPointer<RouterView> m_router;
};
