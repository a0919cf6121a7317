/*
 * A modal two-step picker for one moment: a stacked widget shows the date page first and the time
 * page second. Next, or activating a calendar date, moves to the time page; OK accepts and either
 * Cancel rejects. chosen combines the selected date with the edited hour and minute, and showsTime
 * tells which page is up.
 */
#include "ui/authoring/window_time_dialog.h"

#include "ui/theme/my_text.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds one page: the heading, a body that takes the spare height, and a right-aligned
// Cancel/confirm row; the confirm button is made default so Enter presses it.
QWidget *step(const QString &heading, QWidget *body, QPushButton *cancel, QPushButton *confirm)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(MyText::subtitle(heading));
    column->addWidget(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel->setProperty("variant", u"text"_s);
    confirm->setProperty("variant", u"filled"_s);
    for (QPushButton *button : {cancel, confirm}) {
        button->setMinimumWidth(120);
        button->setStyleSheet(u"QPushButton { min-width: 120px; }"_s);
        buttons->addWidget(button);
    }
    confirm->setDefault(true);
    column->addLayout(buttons);
    return page;
}

} // namespace

WindowTimeDialog::WindowTimeDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_steps(new QStackedWidget)
    , m_calendar(new QCalendarWidget)
    , m_time(new QTimeEdit(QTime::currentTime()))
    , m_next(new QPushButton(u"Next"_s))
    , m_ok(new QPushButton(u"OK"_s))
{
    setObjectName(u"windowTimeDialog"_s);
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(380);

    const QDate today = QDate::currentDate();
    // Only dates from today through latestDate can be selected, so a past date cannot be chosen.
    m_calendar->setMinimumDate(today);
    m_calendar->setMaximumDate(latestDate());
    m_calendar->setSelectedDate(today);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    m_time->setDisplayFormat(u"HH:mm"_s);
    m_time->setObjectName(u"windowTime"_s);
    m_time->setMinimumHeight(44);
    m_time->setAlignment(Qt::AlignCenter);
    // The time is shown 1.6 times larger, e.g. a 15 px font becomes 15*8/5 = 24 px.
    QFont big = m_time->font();
    // The theme sizes fonts in pixels, which leaves the point size unset.
    if (big.pixelSize() > 0)
        big.setPixelSize(big.pixelSize() * 8 / 5);
    else
        big.setPointSizeF(big.pointSizeF() * 1.6);
    m_time->setFont(big);

    auto *cancelDate = new QPushButton(u"Cancel"_s);
    auto *cancelTime = new QPushButton(u"Cancel"_s);
    m_steps->addWidget(step(u"Select date"_s, m_calendar, cancelDate, m_next));
    auto *timeBody = new QWidget;
    auto *timeColumn = new QVBoxLayout(timeBody);
    timeColumn->setContentsMargins(0, 0, 0, 0);
    timeColumn->addWidget(m_time);
    timeColumn->addStretch(1);
    m_steps->addWidget(step(u"Select time"_s, timeBody, cancelTime, m_ok));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->addWidget(m_steps);

    connect(cancelDate, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelTime, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking or pressing Enter on a date acts like Next.
    connect(m_calendar, &QCalendarWidget::activated, m_next, &QPushButton::click);
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_steps->setCurrentIndex(1);
        // The time page's OK takes over as default from Next, and focus moves to the time edit.
        m_ok->setDefault(true);
        m_time->setFocus();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

QDateTime WindowTimeDialog::chosen() const
{
    const QTime time = m_time->time();
    // Seconds are dropped, e.g. 14:37:52 becomes 14:37:00.
    return QDateTime(m_calendar->selectedDate(), QTime(time.hour(), time.minute(), 0));
}

bool WindowTimeDialog::showsTime() const
{
    // Index 1 is the time page, the second one added.
    return m_steps->currentIndex() == 1;
}
