#pragma once

// Core names the screens it opens by route; the screen layer maps each route
// name to its screen and reads the parameters it needs. Routes compare by name
// and parameters so tests can check exactly where the user was sent.

#include "core/models/json_read.h"

#include <QString>

class Route
{
public:
    Route() = default;
    Route(QString name, Json params = Json::object());

    const QString &name() const { return m_name; }
    const Json &params() const { return m_params; }
    // The text parameter under key, "" when absent or not a text.
    QString text(std::string_view key) const;

    // Route names, one per screen that code outside the screens opens.
    static QString homeName();
    static QString signInName();
    static QString signUpName();
    static QString setupDeviceName();
    static QString setupAccountName();
    static QString editAccountName();
    static QString activateSubscriptionName();
    static QString activateExamName();

    // HomeScreen.
    static Route home();
    // PhoneLoginScreen.
    static Route signIn();
    // PhoneSignupScreen.
    static Route signUp();
    // SetupDevice, for this installation's device identifier ("deviceId").
    static Route setupDevice(const QString &deviceId);
    // SetupAccount, with the phone number filled in ("phone").
    static Route setupAccount(const QString &phone);
    // EditAccountScreen on a user's record as JSON ("user").
    static Route editAccount(const Json &user);
    // ActivateSubscription for a user's record as JSON ("user"); answers true after a grant.
    static Route activateSubscription(const Json &user);
    // ActivateExam for a user's record as JSON ("user"); answers true after a grant.
    static Route activateExam(const Json &user);

    friend bool operator==(const Route &a, const Route &b)
    {
        return a.m_name == b.m_name && a.m_params == b.m_params;
    }

    // "name" or "name {params}", for logs and test failure messages.
    QString toString() const;

private:
    QString m_name;
    Json m_params = Json::object();
};
