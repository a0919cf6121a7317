#include "plugins/desktop_push_client.h"

#include "platform/platform_error.h"
#include "platform/web_address.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Caps the retry pause: 1000, 2000, …, 32000, then 64000 becomes 60000.
constexpr int kMaxRetryMs = 60000;
// Caps both one event's gathered data and the bytes still waiting for a newline.
constexpr qsizetype kMaxEventBytes = 256 * 1024;

// A missing key or a non-string value gives nullopt, so a numeric title is dropped, not converted.
std::optional<QString> optionalText(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

int optionalInt(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return 0;
    // Negative values become 0 and values above int's range become INT_MAX; a missing or
    // non-integer key also gives 0, which turns the silence timer off and stops redirects being
    // followed.
    return static_cast<int>(
        std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, std::numeric_limits<int>::max()));
}
} // namespace

DesktopPushClient::DesktopPushClient(QObject *parent)
    : PushClient(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_retry(new QTimer(this))
    , m_silence(new QTimer(this))
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &DesktopPushClient::connectStream);
    // A stream that has said nothing, not even a keep-alive, for the read
    // time-out is dead; ending it opens it again.
    m_silence->setSingleShot(true);
    // Aborting makes the reply finish, so onEnded schedules the reconnect.
    connect(m_silence, &QTimer::timeout, this, [this] {
        if (m_stream)
            m_stream->abort();
    });
}

DesktopPushClient::~DesktopPushClient()
{
    // Disconnecting first keeps the abort's finished signal from reaching onEnded and starting the
    // retry timer while this object is being destroyed.
    if (m_stream) {
        m_stream->disconnect(this);
        m_stream->abort();
    }
}

QCoro::Task<void> DesktopPushClient::initialize(nlohmann::ordered_json options)
{
    // Options that are not an object, or have no string url, give an empty QUrl, which fails the
    // check and throws.
    const std::optional<QString> url = options.is_object() ? optionalText(options, "url") : std::nullopt;
    const QUrl parsed(url.value_or(QString()));
    if (!isWebAddress(parsed))
        throw PlatformError("the push channel's address is not a web address");
    m_url = parsed;
    m_apiKey =
        options.is_object() ? optionalText(options, "apiKey").value_or(QString()).toUtf8() : QByteArray();
    const auto network = options.is_object() ? options.find("network") : options.end();
    // The network settings change only when a "network" object is present; a key missing inside it
    // resets that setting to empty or 0.
    if (network != options.end() && network->is_object()) {
        m_userAgent = optionalText(*network, "userAgent").value_or(QString()).toUtf8();
        m_readTimeoutMs = optionalInt(*network, "readTimeoutMs");
        m_maxRedirects = optionalInt(*network, "maxRedirects");
    }
    // This runs whether or not auto-init is on; with no topics yet, the first subscribeToTopic
    // opens the stream.
    if (!m_topics.isEmpty())
        connectStream();
    co_return;
}

QCoro::Task<void> DesktopPushClient::setAutoInitEnabled(bool enabled)
{
    m_autoInit = enabled;
    co_return;
}

QCoro::Task<void> DesktopPushClient::subscribeToTopic(QString topic)
{
    // Empty and repeated topics are ignored; each new topic reopens the stream, since the whole
    // list travels in the query.
    if (topic.isEmpty() || m_topics.contains(topic))
        co_return;
    m_topics << topic;
    // m_url is valid only after initialize; with auto-init off the topic is only recorded here.
    if (m_url.isValid() && m_autoInit)
        connectStream();
}

QCoro::Task<bool> DesktopPushClient::requestPermission()
{
    // The channel has no permission step, so this always grants; the token calls below do nothing
    // and getToken always gives none.
    co_return true;
}

QCoro::Task<void> DesktopPushClient::deleteToken()
{
    co_return;
}

QCoro::Task<std::optional<QString>> DesktopPushClient::getToken()
{
    co_return std::nullopt;
}

QCoro::Task<void> DesktopPushClient::setDeliveryMetricsExportEnabled(bool)
{
    co_return;
}

QCoro::Task<void> DesktopPushClient::setForegroundPresentationOptions(bool, bool, bool)
{
    co_return;
}

bool DesktopPushClient::connected() const
{
    return m_stream && m_stream->isRunning();
}

void DesktopPushClient::connectStream()
{
    // The old reply is detached before the abort so that its finished signal does not schedule a
    // second retry.
    if (m_stream) {
        m_stream->disconnect(this);
        m_stream->abort();
        m_stream->deleteLater();
    }
    // A partial line or event from the old stream must not join the new stream's bytes.
    m_buffer.clear();
    m_eventData.clear();
    QUrl url = m_url;
    QUrlQuery query(url);
    // Any topics already in the configured address are replaced: topics a and b give topics=a,b.
    query.removeAllQueryItems(u"topics"_s);
    query.addQueryItem(u"topics"_s, m_topics.join(u','));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/event-stream");
    request.setRawHeader("Cache-Control", "no-cache");
    if (!m_apiKey.isEmpty())
        request.setRawHeader("X-API-KEY", m_apiKey);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // AlwaysNetwork keeps the cache from ever answering the stream.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The stream carries the service's key, and Qt keeps a request's headers
    // on every hop: a redirect may only stay with the channel's own origin.
    const auto redirects = m_maxRedirects <= 0 ? QNetworkRequest::ManualRedirectPolicy
        : m_apiKey.isEmpty()                   ? QNetworkRequest::NoLessSafeRedirectPolicy
                                               : QNetworkRequest::SameOriginRedirectPolicy;
    // With 0 redirects the policy is manual: a 3xx reply is not followed, its body is discarded as
    // non-200, and the stream is retried.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    request.setMaximumRedirectsAllowed(m_maxRedirects);
    m_stream = m_network->get(request);
    // The timer starts with the request, so a server that never answers is aborted too.
    if (m_readTimeoutMs > 0)
        m_silence->start(m_readTimeoutMs);
    // Limits how much Qt holds before onData reads it.
    m_stream->setReadBufferSize(64 * 1024);
    connect(m_stream, &QNetworkReply::readyRead, this, &DesktopPushClient::onData);
    connect(m_stream, &QNetworkReply::finished, this, &DesktopPushClient::onEnded);
}

void DesktopPushClient::onData()
{
    if (!m_stream)
        return;
    if (m_readTimeoutMs > 0)
        m_silence->start(m_readTimeoutMs);
    // A non-200 body is read and thrown away, and the pause is not reset, so a failing server
    // keeps backing off.
    if (m_stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        m_stream->readAll();
        return;
    }
    m_retryMs = 1000;
    m_buffer += m_stream->readAll();
    for (;;) {
        // Handles each complete line; a trailing partial line stays in m_buffer for the next
        // chunk.
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0)
            break;
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            // A blank line ends one event.
            if (!m_eventData.isEmpty()) {
                if (auto message = decode(m_eventData))
                    Q_EMIT messageReceived(*message);
            }
            m_eventData.clear();
        } else if (line.startsWith("data:")) {
            QByteArray value = line.mid(5);
            if (value.startsWith(' '))
                value.remove(0, 1);
            if (!m_eventData.isEmpty())
                m_eventData += '\n';
            m_eventData += value;
            // Gathered data past 256 KiB is dropped.
            if (m_eventData.size() > kMaxEventBytes)
                m_eventData.clear();
        }
    }
    // A line that grows past the cap without a newline is dropped.
    if (m_buffer.size() > kMaxEventBytes)
        m_buffer.clear();
}

void DesktopPushClient::onEnded()
{
    m_silence->stop();
    if (m_stream)
        m_stream->deleteLater();
    m_stream = nullptr;
    // The first retry waits 1000 ms, and the pause after it becomes 2000.
    m_retry->start(m_retryMs);
    m_retryMs = qMin(m_retryMs * 2, kMaxRetryMs);
}

std::optional<PushMessage> DesktopPushClient::decode(const QByteArray &data)
{
    const auto json =
        nlohmann::ordered_json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    PushMessage message;
    message.messageId = optionalText(json, "id");
    message.title = optionalText(json, "title");
    message.body = optionalText(json, "body");
    const auto it = json.find("data");
    if (it != json.end() && it->is_object()) {
        // Strings, booleans, integers (as qint64) and other numbers (as double) keep their type;
        // arrays and objects become their JSON text; null entries are left out.
        for (const auto &[key, value] : it->items()) {
            const QString name = QString::fromStdString(key);
            if (value.is_string())
                message.data.insert(name, QString::fromStdString(value.get<std::string>()));
            else if (value.is_boolean())
                message.data.insert(name, value.get<bool>());
            else if (value.is_number_integer())
                message.data.insert(name, qint64(value.get<std::int64_t>()));
            else if (value.is_number())
                message.data.insert(name, value.get<double>());
            else if (!value.is_null())
                message.data.insert(name, QString::fromStdString(value.dump()));
        }
    }
    // The topic overwrites any "topic" key that came inside data.
    if (const auto topic = optionalText(json, "topic"))
        message.data.insert(u"topic"_s, *topic);
    return message;
}
