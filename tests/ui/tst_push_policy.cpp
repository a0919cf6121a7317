// The push plug-in lives in the host and cannot include the core: the core's
// network policy reaches it with its options. Checked against a channel that
// redirects once and then never says a word.

#include "core/net/network_policy.h"
#include "fixtures/scripted_responder.h"
#include "plugins/desktop_push_client.h"

#include <QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using Reply = ScriptedResponder::Reply;

class TstPushPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theChannelFollowsTheNetworkPolicy()
    {
        NetworkPolicy::Limits limits;
        limits.readTimeout = std::chrono::milliseconds(300);
        NetworkPolicy::setLimits(limits);

        ScriptedResponder channel;
        QVERIFY(channel.start());
        channel.setHandler([](const ScriptedResponder::Request &request) {
            return request.path.endsWith("/subscribe") ? Reply::redirect("/public/api/push/moved")
                                                       : Reply::hang();
        });
        Json options = Json::object();
        options["url"] = QString(channel.baseUrl() + u"push/subscribe"_s).toStdString();
        options["apiKey"] = "k";
        options["network"] = NetworkPolicy::pluginOptions();
        NetworkPolicy::setLimits(NetworkPolicy::Limits{});

        DesktopPushClient push;
        QCoro::waitFor(push.initialize(options));
        QCoro::waitFor(push.subscribeToTopic(u"promo"_s));

        // Redirected once; the silent stream is given up after the read
        // time-out and opened again, redirect and all. (Qt drops a request's
        // own transfer time-out when it follows a redirect.)
        const auto moved = [&channel] {
            int n = 0;
            for (const auto &request : channel.requests())
                n += request.path.endsWith("/moved") ? 1 : 0;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(moved() >= 2, 10'000);

        for (const auto &request : channel.requests())
            QCOMPARE(request.header("user-agent"), NetworkPolicy::userAgent());
    }

    void theKeyNeverFollowsARedirectToAnotherOrigin()
    {
        ScriptedResponder elsewhere;
        QVERIFY(elsewhere.start());
        elsewhere.respondAlways(Reply::hang());
        ScriptedResponder channel;
        QVERIFY(channel.start());
        const QByteArray away = QString(elsewhere.baseUrl() + u"push/subscribe"_s).toUtf8();
        channel.setHandler([away](const ScriptedResponder::Request &) { return Reply::redirect(away); });

        Json options = Json::object();
        options["url"] = QString(channel.baseUrl() + u"push/subscribe"_s).toStdString();
        options["apiKey"] = "secret-key";
        options["network"] = NetworkPolicy::pluginOptions();
        DesktopPushClient push;
        QCoro::waitFor(push.initialize(options));
        QCoro::waitFor(push.subscribeToTopic(u"promo"_s));

        // The refused redirect is a failed stream: the client tries again,
        // and again the other origin hears nothing carrying the key.
        const auto asked = [&channel] { return channel.requests().size(); };
        QTRY_VERIFY_WITH_TIMEOUT(asked() >= 2, 15'000);
        for (const auto &request : elsewhere.requests())
            QVERIFY(request.header("x-api-key").isEmpty());
        QCOMPARE(channel.requests().first().header("x-api-key"), QByteArray("secret-key"));
    }
};

QTEST_MAIN(TstPushPolicy)
#include "tst_push_policy.moc"
