/*
 * Builds named routes whose parameters are always a JSON object, supplies fixed names and
 * factories for the screens core opens, and reads text parameters back. The factories store text
 * arguments as JSON strings and user records as given, so equality and toString see exactly what
 * was passed.
 */
#include "core/config/routes.h"

using namespace Qt::StringLiterals;

Route::Route(QString name, Json params)
    : m_name(std::move(name))
    , m_params(params.is_object() ? std::move(params) : Json::object())
{}

QString Route::text(std::string_view key) const
{
    const auto it = m_params.find(key);
    // A number or object under the key reads as "" just like an absent key.
    if (it == m_params.end() || !it->is_string())
        return {};
    return jsonread::toQString(it->get<std::string>());
}

QString Route::homeName()
{
    return u"home"_s;
}
QString Route::signInName()
{
    return u"sign-in"_s;
}
QString Route::signUpName()
{
    return u"sign-up"_s;
}
QString Route::setupDeviceName()
{
    return u"setup-device"_s;
}
QString Route::setupAccountName()
{
    return u"setup-account"_s;
}
QString Route::editAccountName()
{
    return u"edit-account"_s;
}
QString Route::activateSubscriptionName()
{
    return u"activate-subscription"_s;
}
QString Route::activateExamName()
{
    return u"activate-exam"_s;
}

Route Route::home()
{
    return Route(homeName());
}
Route Route::signIn()
{
    return Route(signInName());
}
Route Route::signUp()
{
    return Route(signUpName());
}

Route Route::setupDevice(const QString &deviceId)
{
    return Route(setupDeviceName(), Json{{"deviceId", jsonread::toStd(deviceId)}});
}

Route Route::setupAccount(const QString &phone)
{
    return Route(setupAccountName(), Json{{"phone", jsonread::toStd(phone)}});
}

Route Route::editAccount(const Json &user)
{
    return Route(editAccountName(), Json{{"user", user}});
}

Route Route::activateSubscription(const Json &user)
{
    return Route(activateSubscriptionName(), Json{{"user", user}});
}

Route Route::activateExam(const Json &user)
{
    return Route(activateExamName(), Json{{"user", user}});
}

QString Route::toString() const
{
    if (m_params.empty())
        return m_name;
    // setupAccount for "98" prints setup-account {"phone":"98"}, with dump giving compact JSON.
    return m_name + u' ' + jsonread::toQString(m_params.dump());
}
