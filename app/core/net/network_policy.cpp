/*
 * Keeps the application's network limits in one file-scope copy and derives the per-client
 * settings from it and from fixed constants. Those settings are request preparation, the
 * keyed-redirect check, plug-in options and addresses fit for the log. setLimits replaces the
 * whole copy, so a caller changes one field by reading limits(), editing a copy and writing it
 * back.
 */
#include "core/net/network_policy.h"

#include <QNetworkRequest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Default-constructed, so the clocks hold the defaults declared in Limits until setLimits is
// called.
NetworkPolicy::Limits s_limits;

} // namespace

const NetworkPolicy::Limits &NetworkPolicy::limits()
{
    return s_limits;
}

void NetworkPolicy::setLimits(const Limits &limits)
{
    s_limits = limits;
}

QByteArray NetworkPolicy::restUserAgent()
{
    return QByteArrayLiteral("iOS");
}

QByteArray NetworkPolicy::userAgent()
{
    return QByteArrayLiteral("Quenlo");
}

void NetworkPolicy::prepare(QNetworkRequest &request, std::chrono::milliseconds readTimeout)
{
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(static_cast<int>(readTimeout.count()));
}

Result<void> NetworkPolicy::checkKeyedRedirect(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return Result<void>::failure(u"a redirect to the scheme \"%1\" was refused"_s.arg(scheme));
    if (from.scheme().toLower() == u"https"_s && scheme != u"https"_s)
        return Result<void>::failure(u"a redirect from https to http was refused"_s);
    // Hosts compare without regard to case, and ports are not compared at all.
    if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0)
        return Result<void>::failure(u"a redirect to another host was refused"_s);
    return Result<void>::success();
}

Json NetworkPolicy::pluginOptions()
{
    Json options = Json::object();
    options["userAgent"] = userAgent().toStdString();
    // Sent as a plain millisecond count, taken from the limits in force when this is called.
    options["readTimeoutMs"] = static_cast<qint64>(s_limits.readTimeout.count());
    options["maxRedirects"] = kMaxRedirects;
    return options;
}

QString NetworkPolicy::loggable(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
