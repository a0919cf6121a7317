#pragma once

// Why an exchange got no answer the application could use, in the few words a
// person is shown after "Error: ". The detail (Qt's own description, the
// status, the address) belongs in the log, not in front of a student.

#include <QNetworkReply>
#include <QString>

class TransportFailure
{
public:
    TransportFailure() = delete;

    // Refused, no such host, no route, the connection broke, TLS failed.
    static QString unreachable();
    // A time-out or a deadline ended the wait.
    static QString timedOut();
    // Something came back, but not an answer: cut short, malformed, too
    // large, or redirected where it may not go.
    static QString unreadable();

    // The cause for a reply that ended in error without a usable answer;
    // `stopped` when the application itself gave up waiting.
    static QString of(QNetworkReply::NetworkError error, bool stopped = false);
};
