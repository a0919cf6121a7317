/*
 * Keeps the application's preferences in a single QSettings INI store held by a file-local
 * unique_ptr. The store is opened by initPrefs, or lazily by prefs() on first use. Every getter
 * reads through prefs(), and every setter goes through store(), which writes, syncs to disk at
 * once and logs a warning instead of failing when the write does not succeed. Calling initPrefs
 * again replaces the store, so later reads and writes reach the new file.
 */
#include "core/services/shared_preferences_services.h"

#include "core/log.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

const QString SharedPreferencesServices::kIsLoggedIn = u"isLoggedIn"_s;
const QString SharedPreferencesServices::kUid = u"uid"_s;
const QString SharedPreferencesServices::kDeviceUuid = u"device_uuid"_s;
const QString SharedPreferencesServices::kOnBoarding = u"on_boarding"_s;
const QString SharedPreferencesServices::kDownloadedNotes = u"downloaded_notes"_s;

namespace {

// Empty until initPrefs runs; each initPrefs destroys the previous store.
std::unique_ptr<QSettings> s_prefs;

QString defaultFile()
{
    // AppDataLocation is built from the organization and application names, so they must be set
    // before this runs; mkpath creates the folder so the file can be written.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(u"preferences.ini"_s);
}

void store(const QString &key, const QVariant &value)
{
    QSettings &prefs = SharedPreferencesServices::prefs();
    prefs.setValue(key, value);
    // Syncing after each setValue writes to disk immediately; status() is read after the sync so
    // write errors show.
    prefs.sync();
    if (prefs.status() != QSettings::NoError)
        Log::warning(u"The preferences could not be written to "_s + prefs.fileName());
}

} // namespace

void SharedPreferencesServices::initPrefs(const QString &path)
{
    const QString file = path.isEmpty() ? defaultFile() : path;
    // For an explicit path only its parent folder is created here; the default path makes its own
    // folder.
    if (!path.isEmpty())
        QDir().mkpath(QFileInfo(file).absolutePath());
    s_prefs = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QSettings &SharedPreferencesServices::prefs()
{
    if (!s_prefs)
        initPrefs();
    return *s_prefs;
}

QString SharedPreferencesServices::fileName()
{
    return prefs().fileName();
}

bool SharedPreferencesServices::isLoggedIn()
{
    // A missing key reads as false.
    return prefs().value(kIsLoggedIn, false).toBool();
}

void SharedPreferencesServices::setIsLoggedIn(bool value)
{
    store(kIsLoggedIn, value);
}

QString SharedPreferencesServices::uid()
{
    return prefs().value(kUid).toString();
}

void SharedPreferencesServices::setUid(const QString &value)
{
    store(kUid, value);
}

QString SharedPreferencesServices::deviceUuid()
{
    // An empty stored value counts as none: a fresh UUID is lower-cased, stored and returned, and
    // later calls return that same value.
    QString stored = prefs().value(kDeviceUuid).toString();
    if (!stored.isEmpty())
        return stored;
    QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    store(kDeviceUuid, made);
    return made;
}

void SharedPreferencesServices::setOnFCMToken(const QString &token)
{
    // The token is kept under the on_boarding key.
    store(kOnBoarding, token);
}

QString SharedPreferencesServices::downloadedNotes()
{
    return prefs().value(kDownloadedNotes).toString();
}

void SharedPreferencesServices::setDownloadedNotes(const QString &value)
{
    store(kDownloadedNotes, value);
}

void SharedPreferencesServices::clear()
{
    QSettings &store = prefs();
    // Clearing also drops device_uuid, so the next deviceUuid() call makes a new one.
    store.clear();
    store.sync();
    if (store.status() != QSettings::NoError)
        Log::warning(u"The preferences could not be cleared in "_s + store.fileName());
}
