/*
 * Builds a RestClient from the installation settings and the network limits, and reads or writes
 * two of those limits. Each setter copies the whole Limits, changes one field and stores it back,
 * so the other limits keep their values.
 */
#include "core/services/dio_service.h"

#include "core/config/installation_settings.h"
#include "core/net/network_policy.h"

std::unique_ptr<RestClient> DioService::client()
{
    const InstallationSettings &settings = InstallationSettings::current();
    const NetworkPolicy::Limits &limits = NetworkPolicy::limits();
    RestClient::Options options;
    options.baseUrl = settings.apiBaseUrl;
    options.apiKey = settings.apiKey;
    options.readTimeout = limits.readTimeout;
    options.deadline = limits.restDeadline;
    options.maxBodyBytes = limits.maxRestBodyBytes;
    // Settings and limits are read anew on each call, so a client takes whatever they hold at that
    // moment.
    return std::make_unique<RestClient>(std::move(options));
}

std::chrono::milliseconds DioService::timeout()
{
    return NetworkPolicy::limits().readTimeout;
}

void DioService::setTimeout(std::chrono::milliseconds timeout)
{
    // A copy rather than a reference, because setLimits replaces the stored object wholesale.
    NetworkPolicy::Limits limits = NetworkPolicy::limits();
    limits.readTimeout = timeout;
    NetworkPolicy::setLimits(limits);
}

qint64 DioService::maxBodyBytes()
{
    return NetworkPolicy::limits().maxRestBodyBytes;
}

void DioService::setMaxBodyBytes(qint64 bytes)
{
    NetworkPolicy::Limits limits = NetworkPolicy::limits();
    limits.maxRestBodyBytes = bytes;
    NetworkPolicy::setLimits(limits);
}
