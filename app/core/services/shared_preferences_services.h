#pragma once

// The application's few local preferences, kept in one INI file in the user's
// application-data folder. Every write reaches the disk at once, so a crash
// loses nothing. Used from the UI thread only.

#include <QString>

class QSettings;

class SharedPreferencesServices
{
public:
    SharedPreferencesServices() = delete;

    // The complete list of keys the application stores.
    static const QString kIsLoggedIn; // "isLoggedIn"
    static const QString kUid; // "uid"
    static const QString kDeviceUuid; // "device_uuid"
    static const QString kOnBoarding; // "on_boarding" (holds the push token)
    static const QString kDownloadedNotes; // "downloaded_notes"

    // Opens the store; an empty path means preferences.ini in the user's
    // application-data folder (named after the application: set the
    // application's name first). Opening again switches to the new file.
    static void initPrefs(const QString &path = {});
    // The open store, opened at its default place on first use.
    static QSettings &prefs();
    // Where the open store lives.
    static QString fileName();

    static bool isLoggedIn();
    static void setIsLoggedIn(bool value);

    static QString uid();
    static void setUid(const QString &value);

    // Made on first read (random version-4 UUID) and kept until the store is cleared.
    static QString deviceUuid();

    // The push token ("" when none), kept under "on_boarding".
    static void setOnFCMToken(const QString &token);

    // The download index, as the download manager writes it.
    static QString downloadedNotes();
    static void setDownloadedNotes(const QString &value);

    // Removes every key (signing out).
    static void clear();
};
