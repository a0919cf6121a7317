/*
 * A static front over RouterView: each call finds the stack holding context through RouterView::of
 * and forwards to it. The Route overloads build the widget with ScreenFactory::create first. When
 * no stack is found, the screen is deleted, a warning is logged and an already-finished task with
 * no value is returned, so callers can still co_await the result.
 */
#include "ui/navigation/w_router_pp.h"

#include "core/log.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/toast.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The screen is deleted here because, without a stack, nothing would ever take ownership of it.
RouterView *routerFor(const QWidget *context, QWidget *screen)
{
    RouterView *router = RouterView::of(context);
    if (!router) {
        Log::warning(u"Navigation without a navigation stack; the screen is dropped"_s);
        delete screen;
    }
    return router;
}

// A coroutine that completes at once with an invalid QVariant.
QCoro::Task<QVariant> nothing()
{
    co_return QVariant();
}
} // namespace

QString WRouterPP::noAccessMessage()
{
    return u"You don't have access to this content !"_s;
}

QCoro::Task<QVariant> WRouterPP::push(const QWidget *context, QWidget *screen)
{
    RouterView *router = routerFor(context, screen);
    return router ? router->push(screen) : nothing();
}

QCoro::Task<QVariant> WRouterPP::push(const QWidget *context, const Route &route)
{
    return push(context, ScreenFactory::create(route));
}

QCoro::Task<QVariant> WRouterPP::pushReplacement(const QWidget *context, QWidget *screen)
{
    RouterView *router = routerFor(context, screen);
    return router ? router->pushReplacement(screen) : nothing();
}

QCoro::Task<QVariant> WRouterPP::pushReplacement(const QWidget *context, const Route &route)
{
    return pushReplacement(context, ScreenFactory::create(route));
}

QCoro::Task<QVariant> WRouterPP::pushReplacementAll(const QWidget *context, QWidget *screen)
{
    RouterView *router = routerFor(context, screen);
    return router ? router->pushReplacementAll(screen) : nothing();
}

QCoro::Task<QVariant> WRouterPP::pushReplacementAll(const QWidget *context, const Route &route)
{
    return pushReplacementAll(context, ScreenFactory::create(route));
}

QCoro::Task<QVariant> WRouterPP::pushIf(const QWidget *context, bool condition,
                                        std::function<QWidget *()> screen)
{
    // The screen callback is never called on this path, so no widget is built for a refused push.
    if (!condition) {
        Toast::show(context, noAccessMessage());
        return nothing();
    }
    return push(context, screen());
}

QCoro::Task<QVariant> WRouterPP::pushIf(const QWidget *context, bool condition, const Route &route)
{
    return pushIf(context, condition, [route] { return ScreenFactory::create(route); });
}

void WRouterPP::pop(const QWidget *context, const QVariant &result)
{
    if (RouterView *router = RouterView::of(context))
        router->pop(result);
}

std::function<void()> WRouterPP::popAction(const QWidget *context)
{
    // If a non-null context is destroyed before the action runs, the action does nothing instead
    // of popping the root stack through a null pointer. A context that was null from the start
    // pops the root stack.
    QPointer<const QWidget> guard(context);
    const bool hadContext = context != nullptr;
    return [guard, hadContext] {
        if (hadContext && !guard)
            return;
        pop(guard.data());
    };
}
