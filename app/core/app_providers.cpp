/*
 * Keeps the four registered holders in one shared record, so each getter returns whatever pointer
 * its setter last stored, and clear() puts all four back to nullptr together.
 */
#include "core/app_providers.h"

namespace {
struct Providers
{
    AuthController *auth = nullptr;
    SettingsProvider *settings = nullptr;
    HomeProvider *home = nullptr;
    MockProvider *mock = nullptr;
};

Providers &providers()
{
    // Built on first call, so a lookup made from another file's static initialisation still finds
    // a record with all four null.
    static Providers instance;
    return instance;
}
} // namespace

AuthController *AppProviders::authController()
{
    return providers().auth;
}
void AppProviders::setAuthController(AuthController *controller)
{
    providers().auth = controller;
}

SettingsProvider *AppProviders::settingsProvider()
{
    return providers().settings;
}
void AppProviders::setSettingsProvider(SettingsProvider *provider)
{
    providers().settings = provider;
}

HomeProvider *AppProviders::homeProvider()
{
    return providers().home;
}
void AppProviders::setHomeProvider(HomeProvider *provider)
{
    providers().home = provider;
}

MockProvider *AppProviders::mockProvider()
{
    return providers().mock;
}
void AppProviders::setMockProvider(MockProvider *provider)
{
    providers().mock = provider;
}

void AppProviders::clear()
{
    // Assigning a fresh record nulls every field at once; the objects that were pointed to are
    // left alone, not deleted.
    providers() = Providers{};
}
