#include "ui/widgets/phone_metadata.h"

#include "platform/phone_numbers.h"
#include "platform/platform_registry.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace PhoneMetadata {

namespace {

struct Loaded
{
    const PhoneNumbers *plans = nullptr;
    std::vector<Country> countries;
};

// The UI thread may ask while the worker loads: it waits for that load here
// rather than starting its own. A failed load is not kept, so a loader
// registered later (or a module put back) is tried again.
std::mutex g_lock;
Loaded g_loaded;
std::atomic_bool g_ready{false};

std::vector<Country> countriesOf(const PhoneNumbers &plans)
{
    std::vector<Country> result;
    for (const PhoneNumbers::Region &region : plans.regions()) {
        const QLocale::Territory territory = QLocale::codeToTerritory(region.code);
        QString name =
            territory == QLocale::AnyTerritory ? region.code : QLocale::territoryToString(territory);
        result.push_back({region.code, std::move(name), region.callingCode});
    }
    std::sort(result.begin(), result.end(), [](const Country &a, const Country &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return result;
}

// g_loaded is written once, before g_ready is set, and never again.
const Loaded &load()
{
    static const Loaded none;
    if (g_ready)
        return g_loaded;
    const std::lock_guard lock(g_lock);
    if (!g_ready) {
        const PhoneNumbers *plans = PlatformRegistry::phoneNumbers();
        if (!plans)
            return none;
        g_loaded = {plans, countriesOf(*plans)};
        g_ready = true;
    }
    return g_loaded;
}

} // namespace

const PhoneNumbers *plans()
{
    return load().plans;
}

const std::vector<Country> &countries()
{
    return load().countries;
}

bool isLoaded()
{
    return g_ready;
}

void whenLoaded(QObject *receiver, std::function<void()> ready)
{
    if (g_ready) {
        ready();
        return;
    }
    // A second waiter's worker waits for the first one's load rather than
    // making its own. The answer is delivered on the UI thread, where
    // receiver can be asked whether it is still there.
    QThreadPool::globalInstance()->start([receiver = QPointer<QObject>(receiver), ready = std::move(ready)] {
        load();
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
