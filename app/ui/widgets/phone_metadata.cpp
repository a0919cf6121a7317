#include "ui/widgets/phone_metadata.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <atomic>
#include <set>

using i18n::phonenumbers::PhoneNumberUtil;

namespace PhoneMetadata {

namespace {
std::atomic_bool g_loaded{false};
} // namespace

const std::vector<Country> &countries()
{
    // A caller on the UI thread that comes while the worker builds the list
    // waits for it here rather than building it again.
    static const std::vector<Country> list = [] {
        std::vector<Country> result;
        const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
        std::set<std::string> regions;
        util->GetSupportedRegions(&regions);
        for (const std::string &region : regions) {
            const QString code = QString::fromStdString(region);
            const QLocale::Territory territory = QLocale::codeToTerritory(code);
            QString name = territory == QLocale::AnyTerritory ? code : QLocale::territoryToString(territory);
            result.push_back({code, name, util->GetCountryCodeForRegion(region)});
        }
        std::sort(result.begin(), result.end(), [](const Country &a, const Country &b) {
            return QString::localeAwareCompare(a.name, b.name) < 0;
        });
        return result;
    }();
    g_loaded = true;
    return list;
}

bool isLoaded()
{
    return g_loaded;
}

void whenLoaded(QObject *receiver, std::function<void()> ready)
{
    if (g_loaded) {
        ready();
        return;
    }
    // A second waiter's worker waits for the first one's list rather than
    // building its own. The answer is delivered on the UI thread, where
    // receiver can be asked whether it is still there.
    QThreadPool::globalInstance()->start([receiver = QPointer<QObject>(receiver), ready = std::move(ready)] {
        countries();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, ready] {
                if (receiver)
                    ready();
            },
            Qt::QueuedConnection);
    });
}

} // namespace PhoneMetadata
