#pragma once

// The catalogue state holder: the courses, the home banners, the signed-in
// user's subscriptions and test attempts and the remote configuration record,
// with the access rules that decide what the user may open, the confirmed
// deletion of any record, the purchases and the user-administration actions.
// One instance lives for the whole run; screens listen to `changed`.

#include "core/async/detached_task.h"
#include "core/async/loading_scope.h"
#include "core/config/app_const.h"
#include "core/config/navigator.h"
#include "core/home/pending_payments.h"
#include "core/log.h"
#include "core/models/app_banner.h"
#include "core/models/chapter.h"
#include "core/models/config_model.h"
#include "core/models/course.h"
#include "core/models/download_model.h"
#include "core/models/mock_test.h"
#include "core/models/my_mock_test.h"
#include "core/models/note.h"
#include "core/models/semester.h"
#include "core/models/subscription.h"
#include "core/models/timestamp.h"
#include "core/models/user_model.h"
#include "platform/payment_checkout.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class DownloadService;

class HomeProvider : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<Timestamp()>;

    explicit HomeProvider(QObject *parent = nullptr);
    ~HomeProvider() override;

    // The app-wide instance, as the application root registered it (may be null).
    static HomeProvider *of();

    bool loading() const { return m_loading; }
    const QList<Course> &courses() const { return m_courses; }
    const QList<Subscription> &subscriptions() const { return m_subscriptions; }
    const QList<AppBanner> &banners() const { return m_banners; }
    const QList<MyMockTest> &myMockTests() const { return m_myMockTests; }
    const std::optional<ConfigModel> &remoteConfig() const { return m_remoteConfig; }
    // The application's one download manager.
    DownloadService *downloadService() const { return m_downloadService; }

    // Fetches the configuration record and hands it to the configuration gate.
    QCoro::Task<void> configure();
    // Reloads courses, banners, attempts and subscriptions, one after the other.
    QCoro::Task<void> init();
    QCoro::Task<void> loadCourse();
    QCoro::Task<void> loadBanners();
    QCoro::Task<void> loadMyMockTests();
    // Not for an administrator: the list keeps what it held.
    QCoro::Task<void> loadSubscriptions();

    // The configuration record's lists; empty while there is none.
    QStringList categories() const;
    QStringList department() const;
    // The offline download index, read afresh on every call.
    QList<DownloadModel> downloads() const;

    // Access rules; each answers true for an administrator.
    bool hasSub() const;
    bool hasSubscription(const Chapter &chapter) const;
    bool hasSubscriptionNote(const Note &note) const;
    bool hasSubscriptionSemester(const Semester &semester) const;
    bool hasSubscriptionMock(const MockTest &test) const;

    // Asks "Confirm Delete ?"; on yes deletes the record remotely and reloads everything.
    template<typename Record>
    QCoro::Task<void> delete_(Record record);

    // Removes an offline download and its index entry, then notifies.
    QCoro::Task<void> deleteFile(DownloadModel download);

    // Purchases: open the checkout; the gateway's answer arrives later.
    QCoro::Task<void> onSubscribe(Semester semester);
    QCoro::Task<void> onSubscribeTest(MockTest test);
    // Writes the purchase of a test whose payment succeeded.
    QCoro::Task<void> onTestSuccess(PaymentSuccessResponse result, MockTest test, QString reference);

    // Payments taken whose records the service does not have yet.
    qsizetype pendingPayments() const;
    // Writes what is waiting; each record is dropped once the service has it
    // (one it already holds counts as written). Runs at start (configure) and
    // whenever the catalogue loads (init); a second call while one runs returns.
    QCoro::Task<void> recordPendingPayments();

    // User administration. The grant screens answer true after a grant.
    QCoro::Task<bool> activateSub(UserModel user);
    QCoro::Task<bool> activateTest(UserModel user);
    // Unbinds the user's device; true when the service took the change.
    QCoro::Task<bool> resetUserDevice(UserModel user);
    // After confirmation, starts deleting every subscription of the semester.
    QCoro::Task<void> deleteSubscriptions(Semester semester);

    // The current instant for the access rules and purchases (tests fix it).
    void setClock(Clock clock);
    Timestamp now() const { return m_clock(); }
    // The pause between "Payment Success !" and the new home screen.
    void setSuccessPause(std::chrono::milliseconds pause) { m_successPause = pause; }

Q_SIGNALS:
    void changed();

private:
    static bool isAdmin();
    static void toast(const QString &message);
    static QCoro::Task<bool> confirmDelete(QString message);

    void setLoading(bool loading);
    void notify() { Q_EMIT changed(); }
    bool holdsSemester(const QString &semesterId) const;

    // The first page of up to 100 records; empty on any failure.
    template<typename Record>
    static QCoro::Task<QList<Record>> firstPage(Json filter);

    QCoro::Task<void> onSubscriptionSuccess(PaymentSuccessResponse result, Semester semester, QString userId,
                                            QString reference);
    // Keeps a purchase's records as pending, then writes them in order;
    // true when the service has them all.
    QCoro::Task<bool> recordPurchase(QList<PendingRecord> records);
    // Writes the records in order, dropping each one the service has from the
    // pending list; true when all are written.
    QCoro::Task<bool> writePending(QList<PendingRecord> records);
    // Creates one record; true when it is on the service (also when it was already).
    static QCoro::Task<bool> writeRecord(PendingRecord record);
    template<typename Record>
    static PendingRecord pendingOf(const Record &record, const QString &payment)
    {
        return PendingRecord{record.endpoint(), record.id(), record.toJson(), payment};
    }
    void onPaymentFailure(const PaymentFailureResponse &response);
    // The end of a purchase once its records are written: success, pause, home.
    QCoro::Task<void> finishPurchase(bool recorded, QString paymentReference);
    QCoro::Task<void> deleteAllOf(QString semesterId);

    bool m_loading = false;
    bool m_recordingPending = false;
    DownloadService *m_downloadService;
    QList<Course> m_courses;
    QList<Subscription> m_subscriptions;
    QList<AppBanner> m_banners;
    QList<MyMockTest> m_myMockTests;
    std::optional<ConfigModel> m_remoteConfig;
    Clock m_clock;
    std::chrono::milliseconds m_successPause{3000};
};

template<typename Record>
QCoro::Task<void> HomeProvider::delete_(Record record)
{
    using namespace Qt::StringLiterals;
    if (!co_await confirmDelete(u"Are you sure you want to delete this item?"_s))
        co_return;
    const LoadingScope loading(m_loading, [this] { notify(); });
    try {
        // A failed deletion is not reported: the reload shows whether the record is gone.
        const RespModel<bool> reply = co_await record.delete_();
        if (!reply.details.value_or(false))
            Log::warning(u"Deleting "_s + record.endpoint() + u" "_s + record.id() + u" failed: "_s
                         + reply.message);
    } catch (const std::exception &error) {
        Log::error(u"Deleting "_s + record.endpoint() + u" failed: "_s + QString::fromUtf8(error.what()));
    }
    co_await init();
}
