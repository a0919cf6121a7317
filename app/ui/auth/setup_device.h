#pragma once

// The device-link screen. An account bound to no device is offered to link
// this one (or to sign in again); an account bound to another device is told
// that access from here is restricted, with no way on.

#include <QCoroTask>
#include <QString>
#include <QWidget>

class BusyVeil;
class QLabel;
class QPushButton;

class SetupDevice : public QWidget
{
    Q_OBJECT
public:
    explicit SetupDevice(const QString &deviceId, QWidget *parent = nullptr);

    const QString &deviceId() const { return m_deviceId; }
    // The signed-in record is bound to another device than this one.
    bool notMatched() const;
    QString titleText() const;
    QString messageText() const;
    // Null in the not-matched state.
    QPushButton *linkButton() const { return m_link; }
    QPushButton *reLoginButton() const { return m_reLogin; }
    bool busy() const;

    QCoro::Task<void> linkDevice();
    QCoro::Task<void> reLogin();

private:
    void redraw();
    void setLocalBusy(bool busy);

    QString m_deviceId;
    bool m_localBusy = false;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_bottomBar;
    QPushButton *m_link = nullptr;
    QPushButton *m_reLogin = nullptr;
    BusyVeil *m_veil;
};
