/*
 * Implements the navigator on the root RouterView: toasts, the confirmation, the configuration
 * notice and route navigation all go to that router. It is held through a QPointer, so once the
 * router is destroyed each call returns early with a default answer.
 */
#include "ui/app/ui_navigator.h"

#include "core/log.h"
#include "ui/app/confirm_dialog_view.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/config_warning_dialog.h"
#include "ui/widgets/toast.h"

#include <QCoroSignal>

using namespace Qt::StringLiterals;

UiNavigator::UiNavigator(RouterView *router) : m_router(router) {}

void UiNavigator::showToast(const QString &message)
{
    Toast::show(m_router, message);
}

QCoro::Task<bool> UiNavigator::confirm(ConfirmDialog dialog)
{
    // Without a router the question counts as declined.
    if (!m_router)
        co_return false;
    auto *view = new ConfirmDialogView(m_router, dialog);
    view->open();
    // Suspends until the overlay emits finished; only result 1, from the confirm button, gives
    // true.
    const int result = co_await qCoro(view, &ModalOverlay::finished);
    co_return result == 1;
}

QCoro::Task<void> UiNavigator::showConfigDialog(ConfigDialog dialog)
{
    if (!m_router)
        co_return;
    auto *view = new ConfigWarningDialog(m_router, dialog.dismissible, dialog.message, dialog.title,
                                         dialog.buttonLabel, dialog.action);
    view->open();
    co_await qCoro(view, &ModalOverlay::finished);
}

void UiNavigator::replaceAll(const Route &route)
{
    if (!m_router) {
        Log::warning(u"No navigation stack for "_s + route.toString());
        return;
    }
    m_router->pushReplacementAll(ScreenFactory::create(route));
}

QCoro::Task<QVariant> UiNavigator::open(Route route)
{
    if (!m_router)
        co_return QVariant();
    // Resolves with the value the router's push yields for the newly created screen.
    const QVariant result = co_await m_router->push(ScreenFactory::create(route));
    co_return result;
}
