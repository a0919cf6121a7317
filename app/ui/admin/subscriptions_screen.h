#pragma once

// The semester subscriptions: a student's own, or every one for an
// administrator (with the subscriber on each card), three a page, and
// "Transactions History" at the bottom.

#include "ui/admin/admin_list_screen.h"

class QPushButton;

class SubscriptionsScreen : public AdminListScreen
{
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 3;

    explicit SubscriptionsScreen(QWidget *parent = nullptr);

    QPushButton *transactionsButton() const { return m_transactions; }

private:
    QPushButton *m_transactions;
};
