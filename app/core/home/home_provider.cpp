/*
 * HomeProvider holds the home screen's state: courses, banners, the user's mock-test attempts,
 * subscriptions, the remote configuration, offline downloads and a loading flag, and calls notify
 * after changes. configure and init load that state, and the access checks answer from it, passing
 * admins always and judging expiry by a replaceable clock. A successful checkout records a
 * transaction and a grant: both are first kept in PendingPayments, then written one by one and
 * dropped once written or found present. recordPendingPayments retries what remains, both from
 * configure and at the start of init.
 */
#include "core/home/home_provider.h"

#include "core/app_providers.h"
#include "core/auth/auth_controller.h"
#include "core/auth/config_warning_popup.h"
#include "core/config/routes.h"
#include "core/home/purchase_records.h"
#include "core/services/api_rest.h"
#include "core/services/download_service.h"
#include "core/services/razorpay_service.h"
#include "core/services/rest_operations.h"
#include "core/services/shared_preferences_services.h"

#include <QCoroTimer>
#include <QScopeGuard>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Loads read only page 1 with this many records, so each list holds at most 100 of them.
constexpr qint64 kFirstPageSize = 100;
// The deletion of a semester's subscriptions takes one page of this size.
constexpr qint64 kSemesterSubscriptionsPage = 1000;

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Built outside the coroutines: g++ 12 cannot compile a braced JSON
// initialiser holding a string literal inside a coroutine body.
Json filterOn(const char *key, const QString &value)
{
    // filterOn("user_id", "u1") gives {"user_id":"u1"}.
    Json filter = Json::object();
    filter[key] = jsonread::toStd(value);
    return filter;
}

} // namespace

HomeProvider::HomeProvider(QObject *parent)
    : QObject(parent)
    , m_downloadService(new DownloadService(this))
    , m_clock([] { return Timestamp::now(); })
{}

HomeProvider::~HomeProvider() = default;

HomeProvider *HomeProvider::of()
{
    return AppProviders::homeProvider();
}

void HomeProvider::setClock(Clock clock)
{
    // An empty clock falls back to the current time, so m_clock is always callable in
    // holdsSemester and onSubscriptionSuccess.
    m_clock = clock ? std::move(clock) : Clock([] { return Timestamp::now(); });
}

bool HomeProvider::isAdmin()
{
    return AuthController::isAdminUser();
}

void HomeProvider::toast(const QString &message)
{
    // Without a navigation root, the message only goes to the log.
    if (Navigator *navigator = AppConst::navKey())
        navigator->showToast(message);
    else
        Log::warning(u"No navigator for the toast: "_s + message);
}

QCoro::Task<bool> HomeProvider::confirmDelete(QString message)
{
    Navigator *navigator = AppConst::navKey();
    // Without a navigator the answer is false, so callers treat it as a refusal and delete
    // nothing.
    if (!navigator) {
        Log::warning(u"No navigator to confirm a deletion; nothing deleted"_s);
        co_return false;
    }
    // A named local, not a temporary inside the co_await: GCC 12 destroys such
    // a temporary aggregate twice, releasing its strings' shared data once too often.
    ConfirmDialog question{u"Confirm Delete ?"_s, std::move(message), u"Delete"_s, u"Cancel"_s};
    co_return co_await navigator->confirm(std::move(question));
}

void HomeProvider::setLoading(bool loading)
{
    m_loading = loading;
    notify();
}

// --- loads

template<typename Record>
QCoro::Task<QList<Record>> HomeProvider::firstPage(Json filter)
{
    // Any exception from the list call is logged and becomes an empty list, so a failed load
    // replaces the held records with none rather than keeping the old ones.
    try {
        const PaginateRespModel<Record> page = co_await Record().list(1, kFirstPageSize, std::move(filter));
        co_return page.data;
    } catch (const std::exception &error) {
        Log::error(u"Loading "_s + Record().endpoint() + u" failed: "_s + describe(error));
        co_return QList<Record>();
    }
}

QCoro::Task<void> HomeProvider::configure()
{
    std::optional<ConfigModel> config;
    try {
        // A failed read leaves config empty and the held configuration is cleared to match, so
        // categories and department answer empty lists.
        config = co_await ApiRest::config();
    } catch (const std::exception &error) {
        Log::error(u"Reading the configuration failed: "_s + describe(error));
    }
    m_remoteConfig = config;
    notify();
    // Start-up: whatever an earlier run could not record goes out now.
    DetachedTask::start(recordPendingPayments(), u"Recording pending payments"_s);
    // The gate runs only with a configuration; pending payments above go out either way.
    if (config) {
        // The gate completes only when its dialog closes; nobody waits for that.
        DetachedTask::start(ConfigWarningPopup::init(*config), u"The configuration gate"_s);
        notify();
    }
}

QCoro::Task<void> HomeProvider::init()
{
    // Before the loads, so that a grant written now shows in the subscriptions.
    co_await recordPendingPayments();
    // The loads run one after another, each with its own loading scope around its own request.
    co_await loadCourse();
    co_await loadBanners();
    co_await loadMyMockTests();
    co_await loadSubscriptions();
}

QCoro::Task<void> HomeProvider::loadCourse()
{
    // The scope object is held across the await, so it lives until the result is stored.
    const LoadingScope loading(m_loading, [this] { notify(); });
    m_courses = co_await firstPage<Course>(Json::object());
}

QCoro::Task<void> HomeProvider::loadBanners()
{
    const LoadingScope loading(m_loading, [this] { notify(); });
    m_banners = co_await firstPage<AppBanner>(Json::object());
}

QCoro::Task<void> HomeProvider::loadMyMockTests()
{
    const LoadingScope loading(m_loading, [this] { notify(); });
    m_myMockTests = co_await firstPage<MyMockTest>(filterOn("user_id", SharedPreferencesServices::uid()));
}

QCoro::Task<void> HomeProvider::loadSubscriptions()
{
    const LoadingScope loading(m_loading, [this] { notify(); });
    // Admins load no subscriptions, because the access checks pass them anyway; m_subscriptions
    // keeps whatever it held.
    if (!isAdmin()) {
        QString uid = SharedPreferencesServices::uid();
        // Signed out: filter on an id nobody has, so nothing matches.
        if (uid.isEmpty())
            uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_subscriptions = co_await firstPage<Subscription>(filterOn("userId", uid));
    }
}

// --- configuration lists

QStringList HomeProvider::categories() const
{
    return m_remoteConfig ? m_remoteConfig->categories() : QStringList();
}

QStringList HomeProvider::department() const
{
    return m_remoteConfig ? m_remoteConfig->departments() : QStringList();
}

// --- offline downloads

QList<DownloadModel> HomeProvider::downloads() const
{
    return m_downloadService->getDownloads();
}

QCoro::Task<void> HomeProvider::deleteFile(DownloadModel download)
{
    const Result<void> removed = co_await m_downloadService->deleteFile(download.path());
    if (!removed)
        Log::error(u"Removing the download "_s + download.path() + u" failed: "_s + removed.error());
    notify();
}

// --- access rules

bool HomeProvider::holdsSemester(const QString &semesterId) const
{
    // The clock is read once, so every subscription is judged against the same instant.
    const Timestamp current = m_clock();
    for (const Subscription &subscription : m_subscriptions) {
        if (subscription.semesterId() != semesterId)
            continue;
        const std::optional<Timestamp> &expiry = subscription.expiryTime();
        // A subscription without an expiry never lapses. One matching subscription that has not
        // expired is enough, even if others for the semester have.
        if (!expiry || expiry->isNotExpire(current))
            return true;
    }
    return false;
}

bool HomeProvider::hasSub() const
{
    // Counts expired subscriptions too; neither the semester nor the clock is checked.
    return !m_subscriptions.isEmpty();
}

bool HomeProvider::hasSubscription(const Chapter &chapter) const
{
    return isAdmin() || holdsSemester(chapter.semesterId());
}

bool HomeProvider::hasSubscriptionNote(const Note &note) const
{
    return isAdmin() || holdsSemester(note.semesterId());
}

bool HomeProvider::hasSubscriptionSemester(const Semester &semester) const
{
    return isAdmin() || holdsSemester(semester.id());
}

bool HomeProvider::hasSubscriptionMock(const MockTest &test) const
{
    if (isAdmin())
        return true;
    // A test counts as held when any of the user's attempt records names it, whatever that
    // attempt's status.
    for (const MyMockTest &attempt : m_myMockTests) {
        if (attempt.testId() == test.id())
            return true;
    }
    return false;
}

// --- purchases

QCoro::Task<void> HomeProvider::onSubscribe(Semester semester)
{
    const LoadingScope loading(m_loading, [this] { notify(); });
    const QString userId = SharedPreferencesServices::uid();
    // Made before checkout so the success callback and both records share the same reference.
    const QString reference = PurchaseRecords::newReference();
    auto *service = new RazorpayService(
        [this, semester, userId, reference](const PaymentSuccessResponse &result) {
            DetachedTask::start(onSubscriptionSuccess(result, semester, userId, reference),
                                u"Recording a subscription purchase"_s);
        },
        [this](const PaymentFailureResponse &response) { onPaymentFailure(response); }, this);
    // The service deletes itself once it finishes; if the checkout does not open, it is deleted at
    // once instead.
    connect(service, &RazorpayService::finished, service, &QObject::deleteLater);
    if (!service->openCheckout(static_cast<double>(semester.price())))
        service->deleteLater();
    // init is awaited while the checkout is open; it does not wait for the payment's result.
    co_await init();
}

QCoro::Task<void> HomeProvider::onSubscribeTest(MockTest test)
{
    const LoadingScope loading(m_loading, [this] { notify(); });
    const QString reference = PurchaseRecords::newReference();
    auto *service = new RazorpayService(
        [this, test, reference](const PaymentSuccessResponse &result) {
            DetachedTask::start(onTestSuccess(result, test, reference), u"Recording a test purchase"_s);
        },
        [this](const PaymentFailureResponse &response) { onPaymentFailure(response); }, this);
    connect(service, &RazorpayService::finished, service, &QObject::deleteLater);
    if (!service->openCheckout(test.price().toDouble()))
        service->deleteLater();
    co_await init();
}

QCoro::Task<void> HomeProvider::onSubscriptionSuccess(PaymentSuccessResponse result, Semester semester,
                                                      QString userId, QString reference)
{
    // Transaction first, then the grant. The grant is written even when the
    // transaction was refused: the payment itself has gone through.
    const QString payment = PurchaseRecords::paymentId(result, reference);
    // Appended, not braced: g++ 12 cannot compile a braced list inside a coroutine.
    QList<PendingRecord> records;
    // Both records carry the same payment id, which pendingPayments uses to count this purchase
    // once.
    records.append(
        pendingOf(PurchaseRecords::semesterTransaction(result, semester, userId, reference), payment));
    records.append(
        pendingOf(PurchaseRecords::subscription(result, semester, userId, reference, m_clock()), payment));
    const bool recorded = co_await recordPurchase(std::move(records));
    co_await finishPurchase(recorded, payment);
}

QCoro::Task<void> HomeProvider::onTestSuccess(PaymentSuccessResponse result, MockTest test, QString reference)
{
    // Unlike the semester path, the user id is read when the payment succeeds, not when checkout
    // opened.
    const QString userId = SharedPreferencesServices::uid();
    const QString payment = PurchaseRecords::paymentId(result, reference);
    QList<PendingRecord> records;
    records.append(pendingOf(PurchaseRecords::testTransaction(result, test, userId, reference), payment));
    records.append(pendingOf(PurchaseRecords::testAttempt(result, test, userId, reference), payment));
    const bool recorded = co_await recordPurchase(std::move(records));
    co_await finishPurchase(recorded, payment);
}

// --- payments waiting to be recorded

qsizetype HomeProvider::pendingPayments() const
{
    // Records are grouped by payment id, so a purchase whose two records are both pending counts
    // as 1.
    QStringList payments;
    for (const PendingRecord &record : PendingPayments().records()) {
        if (!payments.contains(record.payment))
            payments.append(record.payment);
    }
    return payments.size();
}

QCoro::Task<bool> HomeProvider::recordPurchase(QList<PendingRecord> records)
{
    // Kept before the first write, so that not even a crash in between loses them.
    if (const Result<void> kept = PendingPayments().add(records); !kept)
        Log::error(u"The purchase's records could not be kept for a retry: "_s + kept.error());
    // The records are written even if keeping them failed; only the later retry is lost then.
    const bool written = co_await writePending(std::move(records));
    notify();
    co_return written;
}

QCoro::Task<bool> HomeProvider::writePending(QList<PendingRecord> records)
{
    bool all = true;
    // A failed write does not stop the loop: later records are still tried, and only written ones
    // leave the pending list.
    for (const PendingRecord &record : records) {
        if (!co_await writeRecord(record)) {
            all = false;
            continue;
        }
        if (const Result<void> dropped = PendingPayments().remove(record); !dropped)
            Log::error(u"A written purchase record stays in the pending list: "_s + dropped.error());
    }
    co_return all;
}

QCoro::Task<bool> HomeProvider::writeRecord(PendingRecord record)
{
    bool written = false;
    const RestOperations::Outcome outcome = co_await RestOperations::create(
        record.endpoint, record.record, [&written](const Json &) { written = true; });
    if (written)
        co_return true;
    // A create whose reply was lost, or one made by an earlier run, is
    // refused as a duplicate: the record is there, so it counts as written.
    bool present = false;
    // The lookup uses the record's own id, so a retry finds a record that an earlier attempt
    // already created.
    co_await RestOperations::get(record.endpoint, record.id, [&present](const Json &) { present = true; });
    if (present) {
        Log::info(u"The purchase's "_s + record.endpoint + u" record "_s + record.id
                  + u" was already written"_s);
        co_return true;
    }
    Log::error(u"The purchase's "_s + record.endpoint + u" record "_s + record.id
               + u" could not be written; it is kept for a retry: "_s
               + outcome.transportFailure.value_or(outcome.message));
    co_return false;
}

QCoro::Task<void> HomeProvider::recordPendingPayments()
{
    // A call made while another is still running returns at once, so configure and init cannot
    // write the same records in parallel.
    if (m_recordingPending)
        co_return;
    const QList<PendingRecord> records = PendingPayments().records();
    if (records.isEmpty())
        co_return;
    m_recordingPending = true;
    // The guard clears the flag on every exit, including when the coroutine frame is destroyed
    // before it ends.
    const auto finished = qScopeGuard([this] { m_recordingPending = false; });
    Log::info(u"Recording %1 pending purchase record(s)"_s.arg(records.size()));
    co_await writePending(records);
    notify();
}

QCoro::Task<void> HomeProvider::finishPurchase(bool recorded, QString paymentReference)
{
    if (!recorded) {
        // The money is taken and the records are kept: they are written at the
        // next start or catalogue load. Say so instead of claiming success.
        toast(
            u"Payment received ! It is waiting to be recorded and will be retried automatically (reference "_s
            + paymentReference + u")"_s);
        co_return;
    }
    toast(u"Payment Success !"_s);
    // The pause lets the success toast be seen before every screen is replaced by home.
    co_await QCoro::sleepFor(m_successPause);
    if (Navigator *navigator = AppConst::navKey())
        navigator->replaceAll(Route::home());
}

void HomeProvider::onPaymentFailure(const PaymentFailureResponse &response)
{
    setLoading(false);
    // A failure without a message reads "Payment Failed null".
    toast(u"Payment Failed "_s + response.message.value_or(u"null"_s));
}

// --- user administration

QCoro::Task<bool> HomeProvider::activateSub(UserModel user)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator)
        co_return false;
    const std::optional<bool> granted =
        co_await navigator->openForAnswer(Route::activateSubscription(user.toJson()));
    // Closing the screen without an answer, or with a non-boolean one, counts as no grant.
    co_return granted.value_or(false);
}

QCoro::Task<bool> HomeProvider::activateTest(UserModel user)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator)
        co_return false;
    const std::optional<bool> granted = co_await navigator->openForAnswer(Route::activateExam(user.toJson()));
    co_return granted.value_or(false);
}

QCoro::Task<bool> HomeProvider::resetUserDevice(UserModel user)
{
    // The user is saved with an empty string passed to copyWith; a reply without details counts as
    // a failure.
    const RespModel<UserModel> saved = co_await user.copyWith(QString()).createOrUpdate();
    if (!saved.details) {
        Log::error(u"Resetting the device of user "_s + user.uid() + u" failed: "_s + saved.message);
        toast(u"User Device reset failed ! "_s + saved.message);
        co_return false;
    }
    toast(u"User Device reset successfully !"_s);
    co_return true;
}

QCoro::Task<void> HomeProvider::deleteSubscriptions(Semester semester)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator) {
        Log::warning(u"No navigator to confirm a deletion; nothing deleted"_s);
        co_return;
    }
    // Named first, for the reason given in confirmDelete.
    ConfirmDialog question{u"Confirm Delete ?"_s, u"Are you sure you want to delete all subscriptions?"_s,
                           u"Delete"_s, u"Cancel"_s};
    const bool confirmed = co_await navigator->confirm(std::move(question));
    // Cancelling or dismissing the question deletes nothing.
    if (!confirmed)
        co_return;
    // Started detached, so this returns before any subscription is gone.
    DetachedTask::start(deleteAllOf(semester.id()),
                        u"Deleting the subscriptions of semester "_s + semester.id());
}

QCoro::Task<void> HomeProvider::deleteAllOf(QString semesterId)
{
    const PaginateRespModel<Subscription> page =
        co_await Subscription().list(1, kSemesterSubscriptionsPage, filterOn("semester_id", semesterId));
    if (page.data.isEmpty()) {
        Log::info(u"No subscriptions of semester "_s + semesterId + u" to delete"_s);
        co_return;
    }
    // Each deletion is started at once; the media store lets a few at a time
    // open a session. The last one to end says how it went.
    struct Tally
    {
        qsizetype total = 0;
        qsizetype ended = 0;
        qsizetype deleted = 0;
    };
    // The tally is shared by every deletion task and outlives this coroutine, which returns before
    // they end.
    auto tally = std::make_shared<Tally>();
    tally->total = page.data.size();
    for (const Subscription &subscription : page.data) {
        DetachedTask::start(
            [](Subscription record, std::shared_ptr<Tally> counts, QString semester) -> QCoro::Task<void> {
                const RespModel<bool> reply = co_await record.delete_();
                if (reply.details.value_or(false))
                    ++counts->deleted;
                else
                    Log::error(u"Deleting subscription "_s + record.id() + u" failed: "_s + reply.message);
                // With 3 subscriptions, whichever deletion ends third logs the summary, for
                // example "Deleted 2 of 3 subscriptions of semester s1" when one failed.
                if (++counts->ended == counts->total)
                    Log::info(u"Deleted %1 of %2 subscriptions of semester %3"_s.arg(counts->deleted)
                                  .arg(counts->total)
                                  .arg(semester));
            }(subscription, tally, semesterId),
            u"Deleting subscription "_s + subscription.id());
    }
}
