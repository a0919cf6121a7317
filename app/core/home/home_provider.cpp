#include "core/home/home_provider.h"

#include "core/app_providers.h"
#include "core/auth/auth_controller.h"
#include "core/auth/config_warning_popup.h"
#include "core/config/routes.h"
#include "core/home/purchase_records.h"
#include "core/services/api_rest.h"
#include "core/services/download_service.h"
#include "core/services/razorpay_service.h"
#include "core/services/shared_preferences_services.h"

#include <QCoroTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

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
    Json filter = Json::object();
    filter[key] = jsonread::toStd(value);
    return filter;
}

} // namespace

HomeProvider::HomeProvider(QObject *parent)
    : QObject(parent)
    , m_downloadService(new DownloadService(this))
    , m_clock([] { return Timestamp::now(); })
{ }

HomeProvider::~HomeProvider() = default;

HomeProvider *HomeProvider::of()
{
    return AppProviders::homeProvider();
}

void HomeProvider::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return Timestamp::now(); });
}

bool HomeProvider::isAdmin()
{
    return AuthController::isAdminUser();
}

void HomeProvider::toast(const QString &message)
{
    if (Navigator *navigator = AppConst::navKey())
        navigator->showToast(message);
    else
        Log::warning(u"No navigator for the toast: "_s + message);
}

QCoro::Task<bool> HomeProvider::confirmDelete(QString message)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator) {
        Log::warning(u"No navigator to confirm a deletion; nothing deleted"_s);
        co_return false;
    }
    co_return co_await navigator->confirm(
        ConfirmDialog { u"Confirm Delete ?"_s, std::move(message), u"Delete"_s, u"Cancel"_s });
}

void HomeProvider::setLoading(bool loading)
{
    m_loading = loading;
    notify();
}

// --- loads

template<typename Record> QCoro::Task<QList<Record>> HomeProvider::firstPage(Json filter)
{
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
        config = co_await ApiRest::config();
    } catch (const std::exception &error) {
        Log::error(u"Reading the configuration failed: "_s + describe(error));
    }
    m_remoteConfig = config;
    notify();
    if (config) {
        // The gate completes only when its dialog closes; nobody waits for that.
        DetachedTask::start(ConfigWarningPopup::init(*config), u"The configuration gate"_s);
        notify();
    }
}

QCoro::Task<void> HomeProvider::init()
{
    co_await loadCourse();
    co_await loadBanners();
    co_await loadMyMockTests();
    co_await loadSubscriptions();
}

QCoro::Task<void> HomeProvider::loadCourse()
{
    setLoading(true);
    m_courses = co_await firstPage<Course>(Json::object());
    setLoading(false);
}

QCoro::Task<void> HomeProvider::loadBanners()
{
    setLoading(true);
    m_banners = co_await firstPage<AppBanner>(Json::object());
    setLoading(false);
}

QCoro::Task<void> HomeProvider::loadMyMockTests()
{
    setLoading(true);
    m_myMockTests = co_await firstPage<MyMockTest>(filterOn("user_id", SharedPreferencesServices::uid()));
    setLoading(false);
}

QCoro::Task<void> HomeProvider::loadSubscriptions()
{
    setLoading(true);
    if (!isAdmin()) {
        QString uid = SharedPreferencesServices::uid();
        // Signed out: filter on an id nobody has, so nothing matches.
        if (uid.isEmpty())
            uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_subscriptions = co_await firstPage<Subscription>(filterOn("userId", uid));
    }
    setLoading(false);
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
    const Timestamp current = m_clock();
    for (const Subscription &subscription : m_subscriptions) {
        if (subscription.semesterId() != semesterId)
            continue;
        const std::optional<Timestamp> &expiry = subscription.expiryTime();
        if (!expiry || expiry->isNotExpire(current))
            return true;
    }
    return false;
}

bool HomeProvider::hasSub() const
{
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
    for (const MyMockTest &attempt : m_myMockTests) {
        if (attempt.testId() == test.id())
            return true;
    }
    return false;
}

// --- purchases

QCoro::Task<void> HomeProvider::onSubscribe(Semester semester)
{
    setLoading(true);
    const QString userId = SharedPreferencesServices::uid();
    const QString reference = PurchaseRecords::newReference();
    auto *service = new RazorpayService(
        [this, semester, userId, reference](const PaymentSuccessResponse &result) {
            DetachedTask::start(onSubscriptionSuccess(result, semester, userId, reference),
                u"Recording a subscription purchase"_s);
        },
        [this](const PaymentFailureResponse &response) { onPaymentFailure(response); },
        this);
    connect(service, &RazorpayService::finished, service, &QObject::deleteLater);
    if (!service->openCheckout(static_cast<double>(semester.price())))
        service->deleteLater();
    co_await init();
    setLoading(false);
}

QCoro::Task<void> HomeProvider::onSubscribeTest(MockTest test)
{
    setLoading(true);
    const QString reference = PurchaseRecords::newReference();
    auto *service = new RazorpayService(
        [this, test, reference](const PaymentSuccessResponse &result) {
            DetachedTask::start(onTestSuccess(result, test, reference), u"Recording a test purchase"_s);
        },
        [this](const PaymentFailureResponse &response) { onPaymentFailure(response); },
        this);
    connect(service, &RazorpayService::finished, service, &QObject::deleteLater);
    if (!service->openCheckout(test.price().toDouble()))
        service->deleteLater();
    co_await init();
    setLoading(false);
}

QCoro::Task<void> HomeProvider::onSubscriptionSuccess(
    PaymentSuccessResponse result, Semester semester, QString userId, QString reference)
{
    // Transaction first, then the grant. The grant is written even when the
    // transaction was refused: the payment itself has gone through.
    const bool paid
        = co_await written(PurchaseRecords::semesterTransaction(result, semester, userId, reference));
    const bool granted
        = co_await written(PurchaseRecords::subscription(result, semester, userId, reference, m_clock()));
    co_await finishPurchase(paid && granted, PurchaseRecords::paymentId(result, reference));
}

QCoro::Task<void> HomeProvider::onTestSuccess(PaymentSuccessResponse result, MockTest test, QString reference)
{
    const QString userId = SharedPreferencesServices::uid();
    const bool paid = co_await written(PurchaseRecords::testTransaction(result, test, userId, reference));
    const bool owned = co_await written(PurchaseRecords::testAttempt(result, test, userId, reference));
    co_await finishPurchase(paid && owned, PurchaseRecords::paymentId(result, reference));
}

template<typename Record> QCoro::Task<bool> HomeProvider::written(Record record)
{
    try {
        const RespModel<Record> reply = co_await record.create();
        if (reply.details)
            co_return true;
        Log::error(
            u"The service refused the purchase's "_s + record.endpoint() + u" record: "_s + reply.message);
    } catch (const std::exception &error) {
        Log::error(
            u"Writing the purchase's "_s + record.endpoint() + u" record failed: "_s + describe(error));
    }
    co_return false;
}

QCoro::Task<void> HomeProvider::finishPurchase(bool recorded, QString paymentReference)
{
    if (!recorded) {
        // The money is taken but the purchase is not (fully) on record: say so,
        // with the reference support needs, instead of claiming success.
        toast(u"Payment received but not recorded ! Please contact support with reference "_s
            + paymentReference);
        co_return;
    }
    toast(u"Payment Success !"_s);
    co_await QCoro::sleepFor(m_successPause);
    if (Navigator *navigator = AppConst::navKey())
        navigator->replaceAll(Route::home());
}

void HomeProvider::onPaymentFailure(const PaymentFailureResponse &response)
{
    setLoading(false);
    toast(u"Payment Failed "_s + response.message.value_or(u"null"_s));
}

// --- user administration

QCoro::Task<bool> HomeProvider::activateSub(UserModel user)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator)
        co_return false;
    const std::optional<bool> granted
        = co_await navigator->openForAnswer(Route::activateSubscription(user.toJson()));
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
    const bool confirmed = co_await navigator->confirm(ConfirmDialog { u"Confirm Delete ?"_s,
        u"Are you sure you want to delete all subscriptions?"_s,
        u"Delete"_s,
        u"Cancel"_s });
    if (!confirmed)
        co_return;
    DetachedTask::start(
        deleteAllOf(semester.id()), u"Deleting the subscriptions of semester "_s + semester.id());
}

QCoro::Task<void> HomeProvider::deleteAllOf(QString semesterId)
{
    const PaginateRespModel<Subscription> page
        = co_await Subscription().list(1, kSemesterSubscriptionsPage, filterOn("semester_id", semesterId));
    for (const Subscription &subscription : page.data) {
        DetachedTask::start(
            [](Subscription record) -> QCoro::Task<void> {
                const RespModel<bool> reply = co_await record.delete_();
                if (!reply.details.value_or(false))
                    Log::warning(u"Deleting subscription "_s + record.id() + u" failed: "_s + reply.message);
            }(subscription),
            u"Deleting subscription "_s + subscription.id());
    }
}
