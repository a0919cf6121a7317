#pragma once

// The sign-up screen: mobile number with its country, a password and its
// confirmation. A number already registered is signed in instead.

#include <QCoroTask>
#include <QWidget>

class AuthScaffold;
class PhoneInput;
class QPushButton;
class TextField;

class PhoneSignupScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneSignupScreen(QWidget *parent = nullptr);

    PhoneInput *phoneInput() const { return m_phone; }
    TextField *passwordField() const { return m_password; }
    TextField *confirmField() const { return m_confirm; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *loginButton() const { return m_login; }
    // The fixed "Agree terms & privacy polices" notice.
    QWidget *agreementNotice() const { return m_notice; }
    bool busy() const;

    // "Continue": validates and signs up; does nothing while busy.
    QCoro::Task<void> submit();

private:
    bool validate();

    AuthScaffold *m_scaffold;
    PhoneInput *m_phone;
    TextField *m_password;
    TextField *m_confirm;
    QPushButton *m_continue;
    QPushButton *m_login;
    QWidget *m_notice;
};
