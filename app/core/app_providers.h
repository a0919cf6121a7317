#pragma once

// Where code outside the screens finds the four app-wide state holders. The
// application root registers them when it makes them; tests register their
// own. None is owned here, and a lookup before registration gives nullptr.

class AuthController;
class HomeProvider;
class MockProvider;
class SettingsProvider;

class AppProviders
{
public:
    static AuthController *authController();
    static void setAuthController(AuthController *controller);

    static SettingsProvider *settingsProvider();
    static void setSettingsProvider(SettingsProvider *provider);

    static HomeProvider *homeProvider();
    static void setHomeProvider(HomeProvider *provider);

    static MockProvider *mockProvider();
    static void setMockProvider(MockProvider *provider);

    // Forgets all four.
    static void clear();
};
