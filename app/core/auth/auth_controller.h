#pragma once

// The signed-in state: who is signed in, whether an account operation is
// under way, and the process-wide administrator flag. Signs users in and up
// against the "users" endpoint, binds the account to this installation's
// device identifier, checks it at start-up, saves the profile and signs out.
// Never throws at its callers: every failure ends as a toast or a log line.

#include "core/auth/http_failure.h"
#include "core/config/routes.h"
#include "core/models/user_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

class AuthController : public QObject
{
    Q_OBJECT
public:
    // The named texts of a profile save.
    struct Profile
    {
        QString city;
        QString college;
        QString email;
        QString name;
        QString password;
        QString phone;
        QString university;
        QString userClass;
    };

    explicit AuthController(QObject *parent = nullptr);

    // The app-wide instance as the application root makes it: registered with
    // AppProviders and its init() started without waiting.
    static AuthController *create(QObject *parent);

    // The app-wide instance, as the application root registered it (may be null).
    static AuthController *of();

    // True while any account operation runs; screens cover themselves meanwhile.
    bool loading() const { return m_loading; }
    // The signed-in user's record as last fetched, or as handed to the completion step.
    const std::optional<UserModel> &details() const { return m_details; }
    QString defaultErrorMessage() const { return m_defaultErrorMessage; }

    // Whether the signed-in user is an administrator; false at start, never stored.
    static bool isAdminUser();

    // Restores the signed-in state and checks the device; may replace all screens.
    QCoro::Task<void> init();
    // Re-reads the signed-in user; absent when nobody is signed in or the read failed.
    QCoro::Task<std::optional<UserModel>> getUser();
    QCoro::Task<void> signIn(QString phone, QString password);
    QCoro::Task<void> signUp(QString phone, QString password);
    QCoro::Task<void> setProfile(Profile profile);
    // Marks the account deleted on the service, so it can no longer sign in,
    // and then forgets the stored sign-in.
    QCoro::Task<void> deleteProfile();
    QCoro::Task<void> logout();
    // Completion of sign-in and sign-up: binds the account to this device,
    // stores the sign-in and moves on to the home or account-setup screen.
    QCoro::Task<void> afterManAuth(std::optional<UserModel> user, QString password);

    // The error toast.
    void onError(const HttpFailure &failure);
    void onError(const std::exception &error);

Q_SIGNALS:
    void changed();

private:
    void setLoading(bool loading);
    void notify();
    void toast(const QString &message) const;
    void replaceAll(const Route &route) const;
    // The accounts registered with a number; none (after the error toast)
    // when the service did not answer the query.
    QCoro::Task<std::optional<QList<UserModel>>> accountsWithPhone(QString phone);
    // Continues a sign-in or a sign-up for a registered number: checks the password.
    QCoro::Task<void> completeWithPassword(QString phone, QString password);
    void onUnknownError();
    // A list query the service did not answer with a page; the cause when
    // none reached it.
    void onNoAnswer(const std::optional<QString> &transportFailure = std::nullopt);
    // Ends the running action with a toast.
    void stopWithToast(const QString &message);
    // The toast of a failed save or read: the cause when no answer came, its
    // message, or the default one when the reply brought nothing meaningful.
    QString failureText(const QString &message,
                        const std::optional<QString> &transportFailure = std::nullopt) const;

    bool m_loading = false;
    std::optional<UserModel> m_details;
    QString m_defaultErrorMessage;
};
