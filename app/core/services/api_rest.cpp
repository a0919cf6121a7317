#include "core/services/api_rest.h"

#include "core/config/installation_settings.h"

QCoro::Task<std::optional<ConfigModel>> ApiRest::config()
{
    ConfigModel::Changes changes;
    changes.id = InstallationSettings::current().configId;
    const ConfigModel wanted = ConfigModel().copyWith(changes);
    // Named task: g++ 12 may destroy temporaries of a co_await expression twice.
    QCoro::Task<RespModel<ConfigModel>> pending = wanted.get();
    RespModel<ConfigModel> response = co_await pending;
    co_return std::move(response.details);
}
