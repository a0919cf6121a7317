#pragma once

// A strip at the top of the home page while a payment that went through is
// still waiting to be written to the service: it says so, and offers to try
// again at once instead of waiting for the next catalogue load. Hidden when
// nothing is waiting.

#include <QCoroTask>
#include <QFrame>

class QLabel;
class QPushButton;

class PendingPaymentsNotice : public QFrame
{
    Q_OBJECT
public:
    explicit PendingPaymentsNotice(QWidget *parent = nullptr);

    // Shows or hides the strip for what is waiting now.
    void refresh();

private:
    QCoro::Task<void> retry();

    QLabel *m_title;
    QLabel *m_detail;
    QPushButton *m_retry;
};
