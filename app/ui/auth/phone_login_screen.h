#pragma once

// The sign-in screen: mobile number with its country and a password. The
// signed-in state decides where a successful sign-in leads; failures are
// told by toasts and leave everything typed in place.

#include <QCoroTask>
#include <QWidget>

class AuthScaffold;
class PhoneInput;
class QPushButton;
class TextField;

class PhoneLoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneLoginScreen(QWidget *parent = nullptr);

    PhoneInput *phoneInput() const { return m_phone; }
    TextField *passwordField() const { return m_password; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *signUpButton() const { return m_signUp; }
    bool busy() const;

    // "Continue": validates and signs in; does nothing while busy.
    QCoro::Task<void> submit();

private:
    bool validate();

    AuthScaffold *m_scaffold;
    PhoneInput *m_phone;
    TextField *m_password;
    QPushButton *m_continue;
    QPushButton *m_signUp;
};
