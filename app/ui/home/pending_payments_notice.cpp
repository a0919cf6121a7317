/*
 * A warning strip that reports how many payments are waiting to be recorded, read from the home
 * provider, and lets the user try recording them at once. refresh() rewrites the texts from the
 * count and shows the strip only when the count is above zero. It runs at construction and on
 * every HomeProvider::changed. The retry button starts retry() as a detached task. retry()
 * disables the button while the provider records the payments, then restores the button and
 * refreshes.
 */
#include "ui/home/pending_payments_notice.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

PendingPaymentsNotice::PendingPaymentsNotice(QWidget *parent)
    : QFrame(parent)
    , m_title(new QLabel)
    , m_detail(new QLabel)
    , m_retry(new QPushButton(u"Try again"_s))
{
    setObjectName(u"pendingPaymentsNotice"_s);
    setAttribute(Qt::WA_StyledBackground);
    // Rules are scoped by object name so the frame's background and border do not reach the labels
    // and button inside it.
    setStyleSheet(u"QFrame#pendingPaymentsNotice { background: #FFF7E6; border: 1px solid #F5C26B; "
                  u"border-radius: 8px; }"
                  u"QFrame#pendingPaymentsNotice QLabel { background: transparent; border: none; }"
                  u"QLabel#pendingTitle { color: #7A4B00; font-size: 14px; font-weight: 700; }"
                  u"QLabel#pendingDetail { color: #5C4A2A; font-size: 12px; }"
                  u"QPushButton#pendingRetry { color: #7A4B00; background: white; border: 1px solid #F5C26B;"
                  u" border-radius: 6px; padding: 6px 16px; font-weight: 600; min-width: 0; min-height: 0; }"
                  u"QPushButton#pendingRetry:hover { background: #FFEFD0; }"
                  u"QPushButton#pendingRetry:disabled { color: #A08B6A; }"_s);
    m_title->setObjectName(u"pendingTitle"_s);
    m_detail->setObjectName(u"pendingDetail"_s);
    m_detail->setWordWrap(true);
    m_retry->setObjectName(u"pendingRetry"_s);
    m_retry->setCursor(Qt::PointingHandCursor);
    // Fixed size keeps the button at its own width while the text column takes the rest of the
    // row.
    m_retry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(14);
    row->addLayout(text, 1);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);

    connect(m_retry, &QPushButton::clicked, this,
            [this] { DetachedTask::start(retry(), u"Recording pending payments"_s); });
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &PendingPaymentsNotice::refresh);
    refresh();
}

void PendingPaymentsNotice::refresh()
{
    const HomeProvider *home = HomeProvider::of();
    // Without a provider the count is 0, so the strip hides.
    const qsizetype waiting = home ? home->pendingPayments() : 0;
    // One payment gets singular texts, while 3 gives "3 payments are waiting to be recorded". At 0
    // the texts keep their old values, since the strip is hidden anyway.
    if (waiting == 1) {
        m_title->setText(u"A payment is waiting to be recorded"_s);
        m_detail->setText(u"Your payment went through, but it could not be saved to your account yet. It is "
                          u"retried automatically; your purchase appears as soon as it is recorded."_s);
    } else if (waiting > 1) {
        m_title->setText(u"%1 payments are waiting to be recorded"_s.arg(waiting));
        m_detail->setText(
            u"Your payments went through, but they could not be saved to your account yet. They "
            u"are retried automatically; your purchases appear as soon as they are recorded."_s);
    }
    setVisible(waiting > 0);
}

QCoro::Task<void> PendingPaymentsNotice::retry()
{
    QPointer<PendingPaymentsNotice> self(this);
    HomeProvider *home = HomeProvider::of();
    if (!home)
        co_return;
    // Disabled while recording, so a second click cannot start another recording during this one.
    m_retry->setEnabled(false);
    m_retry->setText(u"Recording…"_s);
    co_await home->recordPendingPayments();
    // The notice may be destroyed while recording; in that case the button is left alone.
    if (!self)
        co_return;
    m_retry->setEnabled(true);
    m_retry->setText(u"Try again"_s);
    // Picks up the new count, which hides the strip if nothing is left.
    refresh();
}
