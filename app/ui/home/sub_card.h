#pragma once

// A subscription card of the subscriptions list: for administrators the
// subscriber's name and phone with a button to their account; the start and
// expiry dates; the semester and its department. A tap does nothing.

#include "core/models/subscription.h"

#include <QFrame>

class QToolButton;

class SubCard : public QFrame
{
    Q_OBJECT
public:
    explicit SubCard(const Subscription &subscription, QWidget *parent = nullptr);

    const Subscription &subscription() const { return m_subscription; }
    // Present for administrators only.
    QToolButton *infoButton() const { return m_info; }
    // The texts shown, top to bottom.
    QStringList texts() const;

    // The local date of an instant as year-month-day ("2025-03-14"); "" when absent.
    static QString dateText(const std::optional<Timestamp> &instant);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Subscription m_subscription;
    QToolButton *m_info = nullptr;
};
