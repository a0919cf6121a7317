/*
 * Attaches a timer to one reply that aborts it either once a fixed deadline passes or when a
 * period goes by with too few new bytes. Both factories build the same object, parented to the
 * reply, and connect its timer to fire or checkProgress. They start the timer only when the reply
 * is not already finished. fire aborts the reply and sets the flag owners read through fired().
 */
#include "core/net/reply_watchdog.h"

#include <QNetworkReply>
#include <QTimer>

ReplyWatchdog::ReplyWatchdog(QNetworkReply *reply) : QObject(reply), m_reply(reply), m_timer(new QTimer(this))
{
    // Stops with the reply: a finished exchange has nothing left to end.
    connect(reply, &QNetworkReply::finished, m_timer, &QTimer::stop);
}

ReplyWatchdog *ReplyWatchdog::withDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    auto *watchdog = new ReplyWatchdog(reply);
    watchdog->m_timer->setSingleShot(true);
    connect(watchdog->m_timer, &QTimer::timeout, watchdog, &ReplyWatchdog::fire);
    if (!reply->isFinished())
        watchdog->m_timer->start(std::max(deadline, std::chrono::milliseconds(0)));
    return watchdog;
}

ReplyWatchdog *ReplyWatchdog::withLeastProgress(QNetworkReply *reply, std::chrono::milliseconds period,
                                                qint64 bytes)
{
    auto *watchdog = new ReplyWatchdog(reply);
    watchdog->m_leastBytes = bytes;
    connect(reply, &QNetworkReply::downloadProgress, watchdog,
            [watchdog](qint64 received, qint64) { watchdog->m_received = received; });
    connect(watchdog->m_timer, &QTimer::timeout, watchdog, &ReplyWatchdog::checkProgress);
    if (!reply->isFinished())
        watchdog->m_timer->start(period);
    return watchdog;
}

void ReplyWatchdog::checkProgress()
{
    // With mark 20000, received 30000 and least 16384, only 10000 arrived this period, so the
    // reply is ended.
    if (m_received - m_mark < m_leastBytes) {
        fire();
        return;
    }
    m_mark = m_received;
}

void ReplyWatchdog::fire()
{
    m_timer->stop();
    // A reply that already finished by itself is left alone, and fired stays false.
    if (m_reply->isFinished())
        return;
    m_fired = true;
    // Last: the reply's owner may resume from inside abort() and drop the reply.
    m_reply->abort();
}
