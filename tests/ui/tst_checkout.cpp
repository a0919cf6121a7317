// The payment checkouts the host offers. Which one a purchase opens is the
// installation's choice, and an installation that chose none answers a
// purchase with a clear message and writes nothing. The gateway's web
// checkout is driven end to end through the real web view module against a
// stand-in checkout script served on loopback, which calls each of the
// gateway's callbacks; the real gateway is never contacted.

#include "core/home/home_provider.h"
#include "core/models/mock_test.h"
#include "core/models/semester.h"
#include "core/services/razorpay_service.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/browser_engine_switches.h"
#include "fixtures/core_test_environment.h"
#include "fixtures/qn_service.h"
#include "fixtures/recording_navigator.h"
#include "fixtures/scripted_responder.h"
#include "platform/platform_registry.h"
#include "plugins/desktop_plugins.h"
#include "plugins/desktop_web_view_module.h"
#include "plugins/test_checkout.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A stand-in for the gateway's checkout script: the same constructor, event
// subscription and open call. It reports the options it was opened with to
// the page's own origin, then ends the way its address names.
QByteArray standInScript(const QByteArray &outcome)
{
    // Each ending is keyed by the script's name without its folder and ".js", and runs 10 ms after
    // open. The "success" ending fires a failure after the handler, so the test can show that only
    // the first outcome is delivered. "stay" runs nothing, so the window waits to be closed. A
    // name not in the table also yields an empty ending through value().
    static const QHash<QByteArray, QByteArray> endings{
        {"success",
         "options.handler({razorpay_payment_id: 'pay_S1', razorpay_order_id: 'order_S1', razorpay_signature: "
         "'sig'});"
         "events['payment.failed']({error: {description: 'too late'}});"},
        {"success-no-order", "options.handler({razorpay_payment_id: 'pay_S2'});"},
        {"error",
         "events['payment.failed']({error: {code: 'BAD_REQUEST_ERROR', description: 'Card declined'}});"},
        {"wallet",
         "options.external.handler({external_wallet: 'paytm'}); options.handler({razorpay_payment_id: "
         "'pay_W1'});"},
        {"dismiss", "options.modal.ondismiss();"},
        {"stay", ""},
    };
    // The options are posted with a synchronous request before the ending is scheduled, so the
    // responder has recorded them before any callback fires. JSON.stringify drops function-valued
    // members, which is why callback holders arrive as empty objects.
    return "function Razorpay(options) { this.options = options; this.events = {}; }\n"
           "Razorpay.prototype.on = function (name, handler) { this.events[name] = handler; };\n"
           "Razorpay.prototype.open = function () {\n"
           "  var options = this.options, events = this.events;\n"
           "  var report = new XMLHttpRequest();\n"
           "  report.open('POST', '/options', false);\n"
           "  report.send(JSON.stringify(options));\n"
           "  setTimeout(function () { "
        + endings.value(outcome) + " }, 10);\n};\n";
}

// Collects each delivered event as one line of text, in arrival order, so a whole run compares
// against one expected list.
struct Outcome
{
    QStringList events; // "success pay order", "failure code message", "wallet name"
};

} // namespace

// Covers two things: how installation settings pick a checkout and build the host plugin table,
// and how the web checkout module carries each gateway callback back as a signal.
class TstCheckout : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before the application object exists, which is when the web
    // engine's switches still take effect.
    static void initMain() { fixtures::setBrowserEngineSwitches(); }

private:
    // Parent of every plugin table and checkout. checkoutWindow() searches its children, so the
    // web checkout's dialog is only found when it hangs under this widget.
    QWidget m_window;
    // Loopback HTTP responder that serves the checkout scripts and keeps every request it
    // receives, including the posted options.
    ScriptedResponder m_gateway;

    // The web checkout's window (the checkout's own type lives in the module).
    QDialog *checkoutWindow() const { return m_window.findChild<QDialog *>(u"webCheckout"_s); }

    // The checkout object is the context of each connection, so the lambdas are disconnected when
    // the checkout is destroyed, before the Outcome on the caller's stack goes away.
    static void record(PaymentCheckout *checkout, Outcome *outcome)
    {
        // An absent optional field prints as "-". For example, a success with only a payment id
        // reads "success pay_S2 -".
        const auto text = [](const std::optional<QString> &value) { return value.value_or(u"-"_s); };
        connect(checkout, &PaymentCheckout::paymentSucceeded, checkout,
                [outcome, text](const PaymentSuccessResponse &r) {
                    outcome->events.append(u"success %1 %2"_s.arg(text(r.paymentId), text(r.orderId)));
                });
        connect(checkout, &PaymentCheckout::paymentFailed, checkout,
                [outcome, text](const PaymentFailureResponse &r) {
                    // The code is printed as a number, which gives lines such as "failure 0 Card
                    // declined" and "failure 2 Payment cancelled by user".
                    outcome->events.append(u"failure %1 %2"_s.arg(r.code).arg(text(r.message)));
                });
        connect(checkout, &PaymentCheckout::externalWalletChosen, checkout,
                [outcome, text](const ExternalWalletResponse &r) {
                    outcome->events.append(u"wallet "_s + text(r.walletName));
                });
    }

private Q_SLOTS:
    // Runs once. The window is shown so that web checkout dialogs have a visible parent, and the
    // responder's routes are fixed for all rows.
    void initTestCase()
    {
        m_window.resize(800, 600);
        m_window.show();
        // Example of the routing: "/checkout/success.js" loses its 10-character "/checkout/"
        // prefix through mid(10) and its ".js" through chopped(3), leaving "success" as the ending
        // key. Any other path gets a 404, including the "/elsewhere/missing.js" address used by
        // the "script missing" row.
        m_gateway.setHandler([](const ScriptedResponder::Request &request) {
            if (request.path.startsWith("/checkout/") && request.path.endsWith(".js"))
                return ScriptedResponder::Reply::text(200, standInScript(request.path.mid(10).chopped(3)),
                                                      "application/javascript");
            if (request.path == "/options")
                return ScriptedResponder::Reply::text(200, "ok");
            return ScriptedResponder::Reply::text(404, "not here");
        });
        // The rows later build their script addresses from this responder's port, so every test
        // depends on it starting.
        QVERIFY(m_gateway.start());
        // Points the module loader at the build-configured location of the web view module before
        // any web checkout is created.
        DesktopWebViewModule::setPath(QStringLiteral(QUENLO_WEB_VIEW_MODULE));
    }

    // Only https addresses and loopback http addresses give a web checkout. Plain http to another
    // host, a file address, a missing address or an unknown name each fall back to no checkout and
    // give a reason. An empty name gives no checkout and no reason.
    void choosesTheCheckoutTheSettingsName_data()
    {
        QTest::addColumn<QString>("checkout");
        QTest::addColumn<QString>("scriptUrl");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("problem");
        using Kind = DesktopPlugins::CheckoutChoice::Kind;
        QTest::newRow("nothing named") << QString() << QString() << int(Kind::None) << false;
        QTest::newRow("test checkout") << u"test"_s << QString() << int(Kind::Test) << false;
        QTest::newRow("web over https")
            << u"web"_s << u"https://checkout.gateway.example/v1/checkout.js"_s << int(Kind::Web) << false;
        QTest::newRow("web on loopback")
            << u"web"_s << u"http://127.0.0.1:8080/checkout.js"_s << int(Kind::Web) << false;
        QTest::newRow("web over plain http")
            << u"web"_s << u"http://checkout.gateway.example/checkout.js"_s << int(Kind::None) << true;
        QTest::newRow("web from a file")
            << u"web"_s << u"file:///tmp/checkout.js"_s << int(Kind::None) << true;
        QTest::newRow("web without address") << u"web"_s << QString() << int(Kind::None) << true;
        QTest::newRow("unknown name") << u"free"_s << QString() << int(Kind::None) << true;
    }

    // fromSettings writes a reason only when the settings name something it cannot use. The plugin
    // table then exposes a checkout factory exactly when the choice is not None.
    void choosesTheCheckoutTheSettingsName()
    {
        QFETCH(QString, checkout);
        QFETCH(QString, scriptUrl);
        QFETCH(int, kind);
        QFETCH(bool, problem);
        InstallationSettings settings;
        settings.checkout = checkout;
        settings.checkoutUrl = scriptUrl;
        QString reason;
        const auto choice = DesktopPlugins::CheckoutChoice::fromSettings(settings, &reason);
        QCOMPARE(int(choice.kind), kind);
        QCOMPARE(!reason.isEmpty(), problem);

        DesktopPlugins plugins(&m_window);
        plugins.setCheckout(choice);
        const QuenloHostPlugins table = plugins.table();
        QCOMPARE(table.createPaymentCheckout != nullptr,
                 kind != int(DesktopPlugins::CheckoutChoice::Kind::None));
        // Only the test kind is built here. The object comes back from the factory as a plain
        // pointer and is owned by the unique_ptr.
        if (kind == int(DesktopPlugins::CheckoutChoice::Kind::Test)) {
            std::unique_ptr<PaymentCheckout> made(table.createPaymentCheckout(&m_window));
            QVERIFY(qobject_cast<TestCheckout *>(made.get()));
        }
    }

    // No checkout chosen: both kinds of purchase say so and write nothing.
    void unconfiguredInstallationWritesNothing()
    {
        // The environment must start before any purchase; on failure its error text is the test's
        // message.
        CoreTestEnvironment env;
        QString error;
        QVERIFY2(env.start(1'750'000'000'000, {}, &error), qPrintable(error));
        DesktopPlugins plugins(&m_window);
        // With no checkout set, the table offers no factory, and an empty factory is registered
        // the same way the application registers it.
        QVERIFY(!plugins.table().createPaymentCheckout);
        PlatformRegistry::setPaymentCheckoutFactory({}); // what the application does with no entry
        // Gives the purchases a logged-in user id, so nothing but the missing checkout can stop
        // them.
        SharedPreferencesServices::setUid(u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e01"_s);

        Semester::Changes semester;
        semester.id = u"0f6e2c1a-7a55-4e0f-8d2b-111111111111"_s;
        semester.price = 250;
        semester.subscriptionMonth = 6;
        // waitFor drives each purchase coroutine to completion, so the toasts and records are
        // final before they are checked.
        QCoro::waitFor(env.home().onSubscribe(Semester().copyWith(semester)));
        QCoro::waitFor(
            env.home().onSubscribeTest(MockTest::fromJson(Json{{"id", "9a1d6a0e-5e0b-4b8e-9d60-333333333333"},
                                                               {"start_time", "2030-07-01T10:00:00.000"},
                                                               {"end_time", "2030-07-01T11:30:00.000"},
                                                               {"price", 99}})));

        // One toast for each purchase, both of them the same text. loading() must be false
        // afterwards, so a refused purchase leaves no spinner.
        const QString expected = u"Error: payments are not available in this installation"_s;
        QCOMPARE(env.navigator().toasts().count(expected), 2);
        QVERIFY(!env.home().loading());
        // Each endpoint's first page, up to 100 records, must hold an empty data array, which
        // shows that neither purchase wrote a transaction, subscription or test booking.
        for (const char *endpoint : {"transactions", "subscriptions", "my_mock_tests"}) {
            const Json page =
                env.service().getJson(u"rest/"_s + QString::fromLatin1(endpoint) + u"?per_page=100"_s);
            QVERIFY2(page.contains("data") && page.at("data").empty(), endpoint);
        }
    }

    // The script column picks the ending. Dismissing and closing the window both end as code 2
    // with the cancel message, and an address that fails to load ends as code 0 with the load
    // message.
    void webCheckoutDeliversTheGatewaysEvents_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("closeWindow");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("success, a late failure ignored")
            << u"success"_s << false << QStringList{u"success pay_S1 order_S1"_s};
        QTest::newRow("success without an order id")
            << u"success-no-order"_s << false << QStringList{u"success pay_S2 -"_s};
        QTest::newRow("gateway error") << u"error"_s << false << QStringList{u"failure 0 Card declined"_s};
        QTest::newRow("external wallet, then success")
            << u"wallet"_s << false << QStringList{u"wallet paytm"_s, u"success pay_W1 -"_s};
        QTest::newRow("gateway dismissed")
            << u"dismiss"_s << false << QStringList{u"failure 2 Payment cancelled by user"_s};
        QTest::newRow("window closed")
            << u"stay"_s << true << QStringList{u"failure 2 Payment cancelled by user"_s};
        QTest::newRow("script missing")
            << u"missing"_s << false << QStringList{u"failure 0 The payment checkout could not be loaded."_s};
    }

    // Each row opens a fresh checkout against its script and checks the exact list of events, that
    // the dialog is gone, what options the page saw, and that a second open is refused.
    void webCheckoutDeliversTheGatewaysEvents()
    {
        QFETCH(QString, script);
        QFETCH(bool, closeWindow);
        QFETCH(QStringList, events);
        // Clears the requests left by earlier rows, so both the wait for "/options" and the later
        // lookup only see this row's report.
        m_gateway.clearRequests();
        const QString address = u"http://127.0.0.1:%1/%2/%3.js"_s.arg(m_gateway.port())
                                    .arg(script == u"missing"_s ? u"elsewhere"_s : u"checkout"_s, script);
        std::unique_ptr<PaymentCheckout> checkout(DesktopWebViewModule::createCheckout(&m_window, address));
        QVERIFY(checkout);
        Outcome outcome;
        record(checkout.get(), &outcome);

        // Options for an amount of 99.99 with a test key and no order id; the same Json is later
        // compared with what the page reported.
        const Json options =
            RazorpayService::checkoutOptions(99.99, u"rzp_test_0123456789abcd"_s, std::nullopt);
        // open() returns no value when the dialog was shown and an error text otherwise.
        QVERIFY(!checkout->open(options).has_value());
        // The QPointer clears itself when the dialog is deleted, which is how the wait below sees
        // the window go away.
        QPointer<QDialog> window = checkoutWindow();
        QVERIFY(window && window->isVisible());
        if (closeWindow) {
            // Once the stand-in reported its options; the engine may ask for more (an icon) after that.
            const auto reportedOptions = [this] {
                const QList<ScriptedResponder::Request> requests = m_gateway.requests();
                return std::any_of(requests.cbegin(), requests.cend(),
                                   [](const auto &request) { return request.path == "/options"; });
            };
            // The long timeout allows for the web engine starting up on the first row.
            QTRY_VERIFY_WITH_TIMEOUT(reportedOptions(), 60000);
            window->close();
        }
        // Waits until as many events as expected have arrived. The pause after it gives any extra
        // event time to show up before the lists are compared.
        QTRY_COMPARE_WITH_TIMEOUT(outcome.events.size(), events.size(), 60000);
        QTest::qWait(200); // nothing comes after the one outcome
        QCOMPARE(outcome.events, events);
        QTRY_VERIFY(!window);

        // The missing script never ran, so it posted no options to compare.
        if (script != u"missing"_s) {
            // The gateway saw the options as the application built them, with its callbacks beside them.
            const QList<ScriptedResponder::Request> requests = m_gateway.requests();
            const auto reported = std::find_if(requests.cbegin(), requests.cend(), [](const auto &request) {
                return request.path == "/options";
            });
            QVERIFY(reported != requests.cend());
            // Erases the two callback holders the checkout adds beside the options; after that,
            // the rest must match the application's options member for member in the dumped form.
            Json seen = Json::parse(reported->body.toStdString());
            for (const char *callbacks : {"modal", "external"})
                seen.erase(callbacks);
            QCOMPARE(QString::fromStdString(seen.dump()), QString::fromStdString(options.dump()));
        }
        // A checkout that has already opened refuses a second open with this text, even after its
        // outcome was delivered and its window is gone.
        QCOMPARE(checkout->open(options).value_or(QString()), u"a checkout is already open"_s);
    }

    // The checkout refuses a script it would not trust, before showing anything.
    void webCheckoutRefusesAnInsecureScript()
    {
        // Creating a checkout with a plain http address on another host succeeds, but open()
        // returns an error and no dialog is ever made.
        std::unique_ptr<PaymentCheckout> checkout(DesktopWebViewModule::createCheckout(
            &m_window, u"http://checkout.gateway.example/checkout.js"_s));
        QVERIFY(checkout);
        QVERIFY(checkout->open(Json::object()).has_value());
        QVERIFY(!checkoutWindow());
    }
};

QTEST_MAIN(TstCheckout)
#include "tst_checkout.moc"
