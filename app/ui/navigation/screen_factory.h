#pragma once

// Maps each route (the names core uses, see config/routes.h, and any the
// screens add) to the screen that shows it. Screens register themselves from
// their own .cpp file at load time:
//
//   namespace {
//   const bool registered = ScreenFactory::registerRoute(
//       Route::signInName(), [](const Route &) { return new PhoneLoginScreen; },
//       QStringLiteral("Sign in"));
//   }
//
// A route nobody registered yet shows a plain page with the route's title.
// `sample` is the route a renderer uses to draw the screen with demo data
// (scripts/screens); by default the route's name without parameters.

#include "core/config/routes.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class ScreenFactory
{
public:
    ScreenFactory() = delete;

    using Builder = std::function<QWidget *(const Route &route)>;

    struct Entry
    {
        QString name;
        QString title;
        Builder build;
        Route sample;
    };

    // Registers (or replaces) the screen of a route name; returns true so the
    // call can initialise a namespace-scope constant.
    static bool registerRoute(const QString &name, Builder build, const QString &title = {},
                              std::optional<Route> sample = std::nullopt);
    static bool isRegistered(const QString &name);
    // Every registration, ordered by route name.
    static QList<Entry> entries();

    // The route's screen, or the neutral page with its title when none is
    // registered. The widget carries the route's name in the property "routeName".
    static QWidget *create(const Route &route);

    // The registered title, else one made from the name ("sign-in" -> "Sign in").
    static QString title(const QString &name);
};
