#pragma once

// Process-wide constants and handles: the application's version as the host
// reports it, and the navigation root through which code outside screens
// navigates, shows dialogs and finds the app-wide state holders.

#include <QString>

class Navigator;

class AppConst
{
public:
    AppConst() = delete;

    static QString appVersion();
    static QString buildNumber();
    // "App Version - 1.6.0 (34)"
    static QString version();

    static void setAppVersion(const QString &appVersion);
    static void setBuildNumber(const QString &buildNumber);
    // Takes the host's product version "1.6.0+34" split at "+": the first
    // piece is the version name, the second the build number ("" without a "+").
    static void setPackageInfo(const QString &productVersion);

    // The navigation root; null until the application root (or a test) sets it.
    static Navigator *navKey();
    static void setNavKey(Navigator *navigator);
};
