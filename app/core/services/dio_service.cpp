#include "core/services/dio_service.h"

#include "core/config/installation_settings.h"

namespace {

std::chrono::milliseconds g_timeout{60'000};
qint64 g_maxBodyBytes = 64 * 1024 * 1024;

} // namespace

std::unique_ptr<RestClient> DioService::client()
{
    const InstallationSettings &settings = InstallationSettings::current();
    RestClient::Options options;
    options.baseUrl = settings.apiBaseUrl;
    options.apiKey = settings.apiKey;
    options.timeout = g_timeout;
    options.maxBodyBytes = g_maxBodyBytes;
    return std::make_unique<RestClient>(std::move(options));
}

std::chrono::milliseconds DioService::timeout()
{
    return g_timeout;
}

void DioService::setTimeout(std::chrono::milliseconds timeout)
{
    g_timeout = timeout;
}

qint64 DioService::maxBodyBytes()
{
    return g_maxBodyBytes;
}

void DioService::setMaxBodyBytes(qint64 bytes)
{
    g_maxBodyBytes = bytes;
}
