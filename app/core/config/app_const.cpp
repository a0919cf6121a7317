/*
 * Keeps the version texts and the navigator in file-level statics that setters fill at start-up
 * and getters return unchanged.
 */
#include "core/config/app_const.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Written once during start-up, before any other code runs on other threads.
QString s_appVersion;
QString s_buildNumber;
// Null until setNavKey is called; the shown callers check for null before using it.
Navigator *s_navKey = nullptr;

} // namespace

QString AppConst::appVersion()
{
    return s_appVersion;
}

QString AppConst::buildNumber()
{
    return s_buildNumber;
}

QString AppConst::version()
{
    // Version "1.2.3" with build "45" gives "App Version - 1.2.3 (45)".
    return u"App Version - "_s + s_appVersion + u" ("_s + s_buildNumber + u")"_s;
}

void AppConst::setAppVersion(const QString &appVersion)
{
    s_appVersion = appVersion;
}

void AppConst::setBuildNumber(const QString &buildNumber)
{
    s_buildNumber = buildNumber;
}

void AppConst::setPackageInfo(const QString &productVersion)
{
    // Given "1.2.3+45", the app version becomes "1.2.3" and the build number "45". Without a '+',
    // value(1) yields an empty build number, and any pieces after a second '+' are ignored.
    const QStringList pieces = productVersion.split(u'+');
    s_appVersion = pieces.value(0);
    s_buildNumber = pieces.value(1);
}

Navigator *AppConst::navKey()
{
    return s_navKey;
}

void AppConst::setNavKey(Navigator *navigator)
{
    s_navKey = navigator;
}
