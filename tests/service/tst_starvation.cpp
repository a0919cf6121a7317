// No client can starve the others: connections that trickle their headers or
// sit idle hold no worker and are ended at their deadline, one address can only
// hold so many connections, an oversized chunked body is cut off while it
// arrives, and password checks beyond the limit are turned away at once.

#include "service_http.h"

#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TestStarvation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tricklingHeadersHoldNoWorker()
    {
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));

        // More tricklers than the service has workers, without the key, one byte at a time.
        const QByteArray head = "GET /public/api/rest/courses HTTP/1.1\r\nHost: x\r\nX-Padding: "
            + QByteArray(200, 'p') + "\r\n\r\n";
        std::vector<std::unique_ptr<QTcpSocket>> tricklers;
        std::vector<QByteArray> answers(120);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            tricklers.emplace_back(connectTo(service));
            QTcpSocket *socket = tricklers.back().get();
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
            connect(socket, &QTcpSocket::readyRead, this,
                    [socket, &answers, i] { answers[i] += socket->readAll(); });
        }
        qsizetype sent = 0;
        QTimer trickle;
        connect(&trickle, &QTimer::timeout, this, [&] {
            if (sent >= head.size() - 1)
                return;
            for (auto &socket : tricklers)
                socket->write(head.mid(sent, 1));
            ++sent;
        });
        trickle.start(250);

        for (int round = 0; round < 3; ++round) {
            const HttpResult r = api(service, u"rest/courses"_s);
            QCOMPARE(r.status, 200);
        }

        // The head deadline ends every trickler with 408 long before its head could be complete.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(tricklers.begin(), tricklers.end(),
                        [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; }),
            20000);
        QVERIFY(sent < head.size() - 1);
        for (const QByteArray &answer : answers)
            QCOMPARE(statusOf(answer), 408);
        QCOMPARE(api(service, u"rest/courses"_s).status, 200);
    }

    void connectionsPerAddressAreCapped()
    {
        QnServiceProcess service({false, {u"--max-connections-per-address"_s, u"8"_s}});
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));

        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 8; ++i)
            held.emplace_back(connectTo(service));
        const QByteArray refused = rawExchange(service, rawRequest(service, "GET", "rest/courses"));
        QCOMPARE(statusOf(refused), 503);
        QVERIFY(refused.contains("\r\nRetry-After: "));

        // The slot frees once the reception thread sees the close; on a
        // loaded machine that took more than 5 s. Each probe is one exchange,
        // asked once: QTRY_COMPARE would ask again at its end, while the
        // connection of the probe before it may still be closing and hold the
        // freed slot.
        held.pop_back();
        int status = 0;
        for (QDeadlineTimer deadline(20000); status != 200 && !deadline.hasExpired(); QTest::qWait(50))
            status = statusOf(rawExchange(service, rawRequest(service, "GET", "rest/courses")));
        QCOMPARE(status, 200);
    }

    void oversizedChunkedBodyIsCutOff()
    {
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));

        std::unique_ptr<QTcpSocket> socket(connectTo(service));
        const QUrl base(service.baseUrl());
        socket->write("PUT " + base.path().toUtf8()
                      + "rest/courses/big HTTP/1.1\r\nHost: x\r\nX-API-KEY: " + service.apiKey().toUtf8()
                      + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n";
        constexpr qint64 everything = 64LL * 1024 * 1024;
        qint64 sent = 0;
        QByteArray answer;
        while (sent < everything && socket->state() == QAbstractSocket::ConnectedState && answer.isEmpty()) {
            socket->write(chunk);
            socket->waitForBytesWritten(1000);
            sent += chunk.size();
            answer += socket->readAll();
        }
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket->readAll()).contains("\r\n\r\n")
                                     || socket->state() != QAbstractSocket::ConnectedState,
                                 10000);
        answer += socket->readAll();
        QCOMPARE(statusOf(answer), 413);
        QVERIFY2(sent < everything / 4, qPrintable(QString::number(sent)));
        QCOMPARE(api(service, u"rest/courses/big"_s).status, 404);
        QCOMPARE(api(service, u"rest/courses"_s).status, 200);
    }

    void passwordChecksBeyondTheLimitAreTurnedAway()
    {
        QnServiceProcess::Options options;
        options.extraArgs = {u"--password-checks"_s, u"1"_s};
        options.fastHash = false;
        QnServiceProcess service(options);
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        for (int i = 0; i < 4; ++i) {
            QVERIFY(service.put(
                u"users"_s, u"u%1"_s.arg(i),
                {{"phone", "+915550000000"}, {"password", "pw" + std::to_string(i)}, {"is_deleted", 0}}));
        }

        // Several managers: each opens at most six connections to one host.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        std::vector<QNetworkReply *> replies;
        for (int m = 0; m < 3; ++m) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            for (int i = 0; i < 6; ++i) {
                QNetworkRequest request{QUrl(
                    service.baseUrl() + u"rest/users?wheres[phone]=%2B915550000000&wheres[password]=pw3"_s)};
                request.setRawHeader("X-API-KEY", service.apiKey().toUtf8());
                replies.push_back(managers.back()->get(request));
            }
        }
        QCOMPARE(api(service, u"rest/courses"_s).status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); }),
            60000);
        int matched = 0, refused = 0;
        for (QNetworkReply *reply : replies) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
            if (status == 200) {
                QCOMPARE(idsOf(body["data"]), QStringList{u"u3"_s});
                ++matched;
            } else {
                QCOMPARE(status, 503);
                QCOMPARE(reply->rawHeader("Retry-After"), QByteArray("1"));
                QVERIFY(body["message"].is_string());
                ++refused;
            }
        }
        QVERIFY(matched >= 1);
        QVERIFY(refused >= 1);
    }
};

QTEST_GUILESS_MAIN(TestStarvation)
#include "tst_starvation.moc"
