#pragma once

// A user on the users screen: name and phone with a button to the profile,
// the user's subscriptions (each with its dates, semester and department and
// a button that deletes it), and the actions "Activate Subscription",
// "Activate Exam" and, while the account is bound to a device, "Reset Device".
// The card is a fixed height; a long list of subscriptions scrolls inside it.

#include "core/models/user_model.h"

#include <QCoroTask>
#include <QFrame>

#include <functional>

class QPushButton;
class QToolButton;

class UserCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 236;

    enum class Action { ActivateSubscription, ActivateExam, ResetDevice };

    // changed runs after an action the provider answered true; it may outlive the card.
    UserCard(const UserModel &user, std::function<void()> changed, QWidget *parent = nullptr);

    const UserModel &user() const { return m_user; }
    QToolButton *infoButton() const { return m_info; }
    QPushButton *actionButton(Action action) const;
    // The delete buttons of the subscriptions, in the list's order.
    QList<QToolButton *> deleteButtons() const { return m_deletes; }

    // The joined semester and department of a subscription, "" when not joined.
    static QString semesterName(const UserModel &user, const Subscription &subscription);
    static QString departmentName(const UserModel &user, const Subscription &subscription);

private:
    QWidget *subscriptionRow(const Subscription &subscription);
    // Runs the action through the catalogue state holder; needs nothing of the card once started.
    static QCoro::Task<void> run(Action action, UserModel user, std::function<void()> changed);

    UserModel m_user;
    std::function<void()> m_changed;
    QToolButton *m_info;
    QPushButton *m_activateSubscription;
    QPushButton *m_activateExam;
    QPushButton *m_resetDevice;
    QList<QToolButton *> m_deletes;
};
