#pragma once

// A payment on the transactions list, on a dark card: its status, for
// administrators the student's name and phone, then the gateway's payment
// reference, the order id and what was bought. Amount and time are not shown.

#include "core/models/q_transaction.h"

#include <QFrame>

class TransactionCard : public QFrame
{
    Q_OBJECT
public:
    explicit TransactionCard(const QTransaction &transaction, QWidget *parent = nullptr);

    const QTransaction &transaction() const { return m_transaction; }
    // The texts shown, top to bottom.
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTransaction m_transaction;
};
