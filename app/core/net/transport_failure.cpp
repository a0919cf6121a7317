/*
 * Reduces a reply's error to one of three short phrases for the user: unreachable, timed out, or
 * unreadable. The caller's stopped flag takes precedence over whatever error code the reply
 * carries.
 */
#include "core/net/transport_failure.h"

using namespace Qt::StringLiterals;

QString TransportFailure::unreachable()
{
    return u"Cannot reach the server"_s;
}

QString TransportFailure::timedOut()
{
    return u"The server took too long"_s;
}

QString TransportFailure::unreadable()
{
    return u"The answer could not be read"_s;
}

QString TransportFailure::of(QNetworkReply::NetworkError error, bool stopped)
{
    // The flag overrides the code, so an abort made by the application reads as a time-out.
    if (stopped)
        return timedOut();
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // only our own time-outs cancel
        return timedOut();
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ProtocolUnknownError:
        return unreachable();
    // Every code not listed, including the redirect refusals and the content and HTTP-level
    // errors, reads as unreadable.
    default:
        return unreadable();
    }
}
