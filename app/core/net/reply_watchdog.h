#pragma once

// The second clock of an exchange (see NetworkPolicy): ends a reply that has
// run past its deadline, or that moved too little in a period, however
// steadily it trickles. A reply's own read time-out restarts with every byte
// and cannot see either.
//
// The watchdog belongs to the reply and goes with it; `fired` tells the
// reply's owner afterwards that the wait, not the peer, ended the exchange.

#include <QObject>

#include <chrono>

class QNetworkReply;
class QTimer;

class ReplyWatchdog : public QObject
{
    Q_OBJECT

public:
    // Aborts reply once `deadline` has passed.
    static ReplyWatchdog *withDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline);
    // Aborts reply when fewer than `bytes` arrive in any `period`.
    static ReplyWatchdog *withLeastProgress(QNetworkReply *reply, std::chrono::milliseconds period,
                                            qint64 bytes);

    bool fired() const { return m_fired; }

private:
    explicit ReplyWatchdog(QNetworkReply *reply);
    void fire();
    void checkProgress();

    QNetworkReply *m_reply;
    QTimer *m_timer;
    qint64 m_received = 0;
    qint64 m_mark = 0;
    qint64 m_leastBytes = 0;
    bool m_fired = false;
};
