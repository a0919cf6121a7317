/*
 * Keeps a function-local static map from route name to Entry, filled by registerRoute and read by
 * create, title and entries. Because the map is built on first use, registrations made from other
 * files' static initialisers find it ready whatever the initialisation order. QMap keeps entries()
 * sorted by route name.
 */
#include "ui/navigation/screen_factory.h"

#include "ui/navigation/placeholder_page.h"

#include <QMap>
#include <QWidget>

namespace {
QMap<QString, ScreenFactory::Entry> &registry()
{
    static QMap<QString, ScreenFactory::Entry> instance;
    return instance;
}
} // namespace

bool ScreenFactory::registerRoute(const QString &name, Builder build, const QString &title,
                                  std::optional<Route> sample)
{
    // insert replaces any earlier entry of the same name; without a sample, the route is the bare
    // name.
    registry().insert(name, Entry{name, title, std::move(build), sample.value_or(Route(name))});
    return true;
}

bool ScreenFactory::isRegistered(const QString &name)
{
    return registry().contains(name);
}

QList<ScreenFactory::Entry> ScreenFactory::entries()
{
    return registry().values();
}

QWidget *ScreenFactory::create(const Route &route)
{
    QWidget *screen = nullptr;
    const auto it = registry().constFind(route.name());
    // An empty builder, or one that returns null, falls through to the placeholder page.
    if (it != registry().constEnd() && it->build)
        screen = it->build(route);
    if (!screen)
        screen = new PlaceholderPage(title(route.name()));
    screen->setProperty("routeName", route.name());
    return screen;
}

QString ScreenFactory::title(const QString &name)
{
    const auto it = registry().constFind(name);
    if (it != registry().constEnd() && !it->title.isEmpty())
        return it->title;
    QString made = name;
    // "sign-in" becomes "sign in", then "Sign in"; only the first character is raised to upper
    // case.
    made.replace(u'-', u' ').replace(u'_', u' ');
    if (!made.isEmpty())
        made[0] = made[0].toUpper();
    return made;
}
