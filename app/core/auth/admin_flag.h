#pragma once

// The process-wide administrator flag: false at start, never stored, written
// only by the signed-in state. Screens do not take it once when they are
// built (at start-up the user record arrives after the first screen), they
// follow it: follow() hands them the value now and after every change.

#include <QObject>

#include <functional>

class AdminFlag : public QObject
{
    Q_OBJECT
public:
    static AdminFlag &instance();
    static bool isSet();

    // Calls apply with the flag at once and again whenever it changes, for as
    // long as receiver lives.
    static void follow(QObject *receiver, std::function<void(bool)> apply);

Q_SIGNALS:
    void changed(bool admin);

private:
    friend class AuthController;
    AdminFlag() = default;
    static void set(bool admin);

    bool m_admin = false;
};
