// What a student is told when a request never got an answer from the service,
// and that the busy state always ends: a refused port, a peer that trickles
// one byte at a time (never silent long enough for a read time-out), and an
// answer that cannot be read. Driven through sign-in and sign-up, the screens
// that show a busy veil while they wait.

#include "core/auth/auth_controller.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/net/network_policy.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/recording_navigator.h"
#include "fixtures/scripted_responder.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Reply = ScriptedResponder::Reply;

class TstFailureCauses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_prefsDir.isValid());
        SharedPreferencesServices::initPrefs(m_prefsDir.filePath(u"preferences.ini"_s));
        AppConst::setNavKey(&m_navigator);
        // Short clocks: a trickle of one byte every 100 ms never trips a 1 s
        // read time-out; only the overall deadline ends it.
        NetworkPolicy::Limits limits;
        limits.readTimeout = std::chrono::milliseconds(1000);
        limits.restDeadline = std::chrono::milliseconds(800);
        NetworkPolicy::setLimits(limits);
    }

    void cleanupTestCase()
    {
        AppConst::setNavKey(nullptr);
        NetworkPolicy::setLimits(NetworkPolicy::Limits{});
    }

    void toastsNameTheCause_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused port") << u"refused"_s << u"Error: Cannot reach the server"_s;
        QTest::newRow("trickling peer") << u"trickle"_s << u"Error: The server took too long"_s;
        QTest::newRow("unreadable answer") << u"garbage"_s << u"Error: The answer could not be read"_s;
    }

    void toastsNameTheCause()
    {
        QFETCH(QString, peer);
        QFETCH(QString, toast);
        auto responder = std::make_unique<ScriptedResponder>();
        QVERIFY(responder->start());
        if (peer == u"trickle"_s)
            responder->respondAlways(Reply::trickle("application/json", QByteArray(400, ' ') + "{}", 100));
        else if (peer == u"garbage"_s)
            responder->respondAlways(Reply::text(200, "<html>hello</html>", "application/json"));
        InstallationSettings settings;
        settings.apiBaseUrl = responder->baseUrl();
        settings.apiKey = u"key"_s;
        InstallationSettings::setCurrent(settings);
        if (peer == u"refused"_s)
            responder.reset(); // nobody listens on the port any more

        AuthController auth;
        QList<bool> busy;
        connect(&auth, &AuthController::changed, this, [&busy, &auth] { busy.append(auth.loading()); });
        m_navigator.reset();
        QCoro::waitFor(auth.signIn(u"+919876500001"_s, u"secret-1"_s));
        QCoro::waitFor(auth.signUp(u"+919876500002"_s, u"secret-1"_s));

        QCOMPARE(m_navigator.toasts(), (QStringList{toast, toast}));
        QVERIFY(!auth.loading());
        QVERIFY(busy.contains(true));
        QCOMPARE(busy.last(), false);
        QVERIFY(m_navigator.replacedRoutes().isEmpty());
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
    }

private:
    QTemporaryDir m_prefsDir;
    RecordingNavigator m_navigator;
};

QTEST_GUILESS_MAIN(TstFailureCauses)
#include "tst_failure_causes.moc"
