#include "core/auth/auth_controller.h"

#include "core/app_providers.h"
#include "core/async/loading_scope.h"
#include "core/auth/admin_flag.h"
#include "core/config/app_const.h"
#include "core/config/navigator.h"
#include "core/log.h"
#include "core/models/local_date_time.h"
#include "core/services/rest_client.h"
#include "core/services/shared_preferences_services.h"

using namespace Qt::StringLiterals;

namespace {

// A list query that reached the service and was answered with a page. A page
// that never arrived comes back with page number 0, and one the client could
// not make sense of comes back without a total; neither says anything about
// the account.
template<typename T>
bool answered(const PaginateRespModel<T> &page)
{
    return page.currentPage > 0 && page.total.has_value();
}

// Where-maps are built outside the coroutines: g++ 12 cannot keep a braced
// initializer list alive across a suspension.
Json phoneWhere(const QString &phone)
{
    return Json{{"phone", jsonread::toStd(phone)}};
}

Json accountWhere(const QString &phone, const QString &password)
{
    return Json{
        {"phone", jsonread::toStd(phone)}, {"is_deleted", 0}, {"password", jsonread::toStd(password)}};
}

// The binding the start-up write-back saves: this device takes an account
// bound to nothing (or to itself), but a binding that names another device
// stays, so the device check of every later start still refuses this one.
// Signing in, the link screen and an administrator's reset move a binding;
// merely starting the application never does.
QString writeBackBinding(const UserModel &fetched)
{
    const QString bound = fetched.deviceId().value_or(QString());
    return bound.isEmpty() ? SharedPreferencesServices::deviceUuid() : bound;
}

// A record with only its id, to read it back.
UserModel userWithId(const QString &uid)
{
    return UserModel::fromJson(Json{{"id", jsonread::toStd(uid)}});
}

// The record for the log: never the password.
QString describe(const UserModel &user)
{
    Json json = user.toJson();
    json.erase("password");
    return jsonread::toQString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A service message worth showing: not the placeholders of a reply without a body.
bool meaningful(const QString &message)
{
    return !message.isEmpty() && message != u"null"_s && message != u"{}"_s;
}

} // namespace

AuthController::AuthController(QObject *parent)
    : QObject(parent)
    , m_defaultErrorMessage(u"Internal server exception !"_s)
{}

AuthController *AuthController::create(QObject *parent)
{
    auto *controller = new AuthController(parent);
    AppProviders::setAuthController(controller);
    // init() catches its own failures, so nothing is lost by not waiting.
    controller->init();
    return controller;
}

AuthController *AuthController::of()
{
    return AppProviders::authController();
}

bool AuthController::isAdminUser()
{
    return AdminFlag::isSet();
}

void AuthController::setLoading(bool loading)
{
    m_loading = loading;
}

void AuthController::notify()
{
    Q_EMIT changed();
}

void AuthController::toast(const QString &message) const
{
    if (Navigator *navigator = AppConst::navKey())
        navigator->showToast(message);
    else
        Log::warning(u"Toast not shown (no navigator): "_s + message);
}

void AuthController::replaceAll(const Route &route) const
{
    if (Navigator *navigator = AppConst::navKey())
        navigator->replaceAll(route);
    else
        Log::warning(u"Navigation not done (no navigator): "_s + route.name());
}

QCoro::Task<void> AuthController::init()
{
    try {
        const QString uid = SharedPreferencesServices::uid();
        const std::optional<UserModel> user = co_await getUser();
        if (!uid.isEmpty()) {
            // Read only when there is a binding to check: on a new installation
            // the first read makes and stores the identifier, a synchronous
            // write that has no place before the first frame.
            const QString device = SharedPreferencesServices::deviceUuid();
            if (!user) {
                replaceAll(Route::signIn());
            } else if (!user->isAdmin().value_or(false) && user->deviceId().value_or(QString()) != device) {
                // An absent binding counts as another device; administrators are exempt.
                replaceAll(Route::setupDevice(device));
            }
        }
    } catch (const std::exception &error) {
        onError(error);
    } catch (...) {
        onUnknownError();
    }
    notify();
}

QCoro::Task<std::optional<UserModel>> AuthController::getUser()
{
    // Cleared on every way out, before the answer reaches the caller.
    const LoadingScope loading(m_loading, [this] { notify(); });
    std::optional<UserModel> fetched;
    try {
        const QString uid = SharedPreferencesServices::uid();
        if (uid.isEmpty()) {
            co_return std::nullopt;
        }
        const RespModel<UserModel> reply = co_await userWithId(uid).get();
        fetched = reply.details;
        AdminFlag::set(fetched && fetched->isAdmin().value_or(false));
        m_details = fetched;
        if (fetched) {
            UserModel::Changes changes;
            changes.token = QString();
            co_await fetched->copyWith(writeBackBinding(*fetched), changes).createOrUpdate();
            Log::info(u"Signed-in user %1 (administrator: %2, bound device: %3)"_s.arg(
                fetched->uid(), fetched->isAdmin().value_or(false) ? u"yes"_s : u"no"_s,
                fetched->deviceId().value_or(u"none"_s)));
        } else {
            Log::info(u"Signed-in user not found: "_s + reply.message);
        }
    } catch (const std::exception &error) {
        onError(error);
        co_return std::nullopt;
    } catch (...) {
        onUnknownError();
        co_return std::nullopt;
    }
    co_return fetched;
}

QCoro::Task<void> AuthController::signIn(QString phone, QString password)
{
    setLoading(true);
    notify();
    try {
        const std::optional<QList<UserModel>> found = co_await accountsWithPhone(phone);
        if (!found)
            co_return;
        if (found->isEmpty()) {
            stopWithToast(u"User not found ! Please signup first !"_s);
            co_return;
        }
        co_await completeWithPassword(std::move(phone), std::move(password));
    } catch (const std::exception &error) {
        onError(error);
    } catch (...) {
        onUnknownError();
    }
}

QCoro::Task<std::optional<QList<UserModel>>> AuthController::accountsWithPhone(QString phone)
{
    const UserModel users;
    const auto found = co_await users.list(1, 1, Json::object(), {}, phoneWhere(phone));
    if (!answered(found)) {
        onNoAnswer(found.transportFailure);
        co_return std::nullopt;
    }
    co_return found.data;
}

QCoro::Task<void> AuthController::completeWithPassword(QString phone, QString password)
{
    // The service verifies the password; it is never compared or kept here.
    const Json wheres = accountWhere(phone, password);
    const UserModel users;
    const auto match = co_await users.list(1, 1, Json::object(), {}, wheres);
    if (!answered(match)) {
        onNoAnswer(match.transportFailure);
        co_return;
    }
    if (match.data.isEmpty()) {
        stopWithToast(u"Invalid username & password !"_s);
        co_return;
    }
    // The sign-in is stored by the completion step, once the binding is saved.
    co_await afterManAuth(match.data.first(), std::move(password));
}

QCoro::Task<void> AuthController::signUp(QString phone, QString password)
{
    setLoading(true);
    notify();
    try {
        const std::optional<QList<UserModel>> found = co_await accountsWithPhone(phone);
        if (!found)
            co_return;
        if (!found->isEmpty()) {
            // The number is registered already: this is a sign-in.
            co_await completeWithPassword(std::move(phone), std::move(password));
            co_return;
        }
        UserModel::Changes fresh;
        fresh.phone = phone;
        fresh.password = password;
        fresh.isDeleted = false;
        fresh.isAdmin = false;
        fresh.name = QString();
        fresh.city = u"NA"_s;
        fresh.college = u"NA"_s;
        fresh.university = u"NA"_s;
        fresh.type = u"student"_s;
        const UserModel record = UserModel{}.copyWith(SharedPreferencesServices::deviceUuid(), fresh);
        const RespModel<UserModel> saved = co_await record.createOrUpdate();
        if (!saved.details) {
            // Nothing was stored on the service: stop before anything is stored here.
            Log::warning(u"Sign-up not saved: "_s + saved.message);
            stopWithToast(failureText(saved.message, saved.transportFailure));
            co_return;
        }
        co_await afterManAuth(saved.details, std::move(password));
        notify();
    } catch (const std::exception &error) {
        onError(error);
    } catch (...) {
        onUnknownError();
    }
}

QCoro::Task<void> AuthController::afterManAuth(std::optional<UserModel> user, QString password)
{
    if (user) {
        // Binds the account to this device; the reply is not examined.
        UserModel::Changes binding;
        binding.token = QString();
        binding.password = password;
        co_await user->copyWith(SharedPreferencesServices::deviceUuid(), binding).createOrUpdate();
    }
    setLoading(false);
    // Only now, with the binding saved: a sign-in cut short before this point
    // leaves nothing stored, so the next start shows the sign-in screen and
    // its check has no account to look at.
    SharedPreferencesServices::setUid(user ? user->uid() : QString());
    SharedPreferencesServices::setIsLoggedIn(true);
    AdminFlag::set(user && user->isAdmin().value_or(false));
    m_details = user;
    notify();
    const QString name = user ? user->name().value_or(QString()) : QString();
    if (!name.isEmpty())
        replaceAll(Route::home());
    else
        replaceAll(Route::setupAccount(user ? user->phone().value_or(QString()) : QString()));
}

QCoro::Task<void> AuthController::setProfile(Profile profile)
{
    setLoading(true);
    notify();
    try {
        const QString uid = SharedPreferencesServices::uid();
        const UserModel base = m_details.value_or(UserModel{});
        const bool admin = m_details ? m_details->isAdmin().value_or(false) : AdminFlag::isSet();
        UserModel::Changes changes;
        changes.uid = uid;
        changes.name = profile.name;
        changes.phone = profile.phone;
        changes.type = u"user"_s;
        changes.userClass = profile.userClass;
        changes.university = profile.university;
        changes.college = profile.college;
        changes.city = profile.city;
        changes.email = profile.email;
        changes.password = profile.password;
        changes.isDeleted = false;
        changes.isAdmin = admin;
        changes.token = QString();
        changes.updatedAt = LocalDateTime::nowText();
        const RespModel<UserModel> reply =
            co_await base.copyWith(SharedPreferencesServices::deviceUuid(), changes).createOrUpdate();
        Log::info(u"Profile saved: "_s + reply.message
                  + (reply.details ? u" "_s + describe(*reply.details) : QString()));
        replaceAll(Route::home());
    } catch (const std::exception &error) {
        Log::debug(u"Error adding profile: "_s + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::debug(u"Error adding profile: unknown error"_s);
    }
    setLoading(false);
    notify();
}

QCoro::Task<void> AuthController::deleteProfile()
{
    setLoading(true);
    notify();
    try {
        const QString uid = SharedPreferencesServices::uid();
        if (!uid.isEmpty()) {
            // Marked deleted rather than removed: sign-in asks for "is_deleted" 0,
            // and the account's subscriptions and payments keep their owner.
            const RespModel<UserModel> current = co_await userWithId(uid).get();
            if (!current.details) {
                stopWithToast(failureText(current.message, current.transportFailure));
                co_return;
            }
            UserModel::Changes deleted;
            deleted.isDeleted = true;
            deleted.token = QString();
            const RespModel<UserModel> saved =
                co_await current.details->copyWith(current.details->deviceId().value_or(QString()), deleted)
                    .createOrUpdate();
            if (!saved.details) {
                stopWithToast(failureText(saved.message, saved.transportFailure));
                co_return;
            }
        }
        SharedPreferencesServices::clear();
        m_details.reset();
        AdminFlag::set(false);
    } catch (const std::exception &error) {
        onError(error);
        co_return;
    } catch (...) {
        onUnknownError();
        co_return;
    }
    setLoading(false);
    notify();
}

QCoro::Task<void> AuthController::logout()
{
    setLoading(false);
    notify();
    try {
        SharedPreferencesServices::clear();
        replaceAll(Route::signIn());
    } catch (const std::exception &error) {
        onError(error);
    } catch (...) {
        onUnknownError();
    }
    co_return;
}

void AuthController::onError(const HttpFailure &failure)
{
    setLoading(false);
    notify();
    // A round trip through JSON text, as the body may have come in any form.
    std::optional<Json> body;
    if (failure.body)
        body =
            Json::parse(failure.body->dump(-1, ' ', false, Json::error_handler_t::replace), nullptr, false);
    if (body && body->is_object()) {
        QString text;
        const auto it = body->find("message");
        if (it != body->end() && !it->is_null())
            text = it->is_string() ? jsonread::toQString(it->get<std::string>())
                                   : jsonread::toQString(it->dump());
        else if (failure.message)
            text = *failure.message;
        else
            text = m_defaultErrorMessage;
        toast(u"Error: "_s + text);
    } else if (failure.message) {
        toast(*failure.message);
    } else {
        QString bodyText = u"null"_s;
        if (body && body->is_string())
            bodyText = jsonread::toQString(body->get<std::string>());
        else if (body)
            bodyText = jsonread::toQString(body->dump());
        toast(u"Error: "_s + bodyText);
    }
}

void AuthController::onError(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    if (dynamic_cast<const RestError *>(&error)) {
        // The HTTP client's failure: it keeps no response body, only its message.
        onError(HttpFailure{std::nullopt, text.isEmpty() ? std::nullopt : std::optional<QString>(text)});
        return;
    }
    stopWithToast(u"Error: "_s + text);
}

void AuthController::onUnknownError()
{
    stopWithToast(u"Error: "_s + m_defaultErrorMessage);
}

void AuthController::onNoAnswer(const std::optional<QString> &transportFailure)
{
    // A request that never reached the service says why; only a page the
    // service did answer, but unreadably, falls back to the default text.
    onError(HttpFailure{std::nullopt, u"Error: "_s + transportFailure.value_or(m_defaultErrorMessage)});
}

void AuthController::stopWithToast(const QString &message)
{
    setLoading(false);
    notify();
    toast(message);
}

QString AuthController::failureText(const QString &message,
                                    const std::optional<QString> &transportFailure) const
{
    if (transportFailure)
        return u"Error: "_s + *transportFailure;
    return u"Error: "_s + (meaningful(message) ? message : m_defaultErrorMessage);
}
