#pragma once

// Picks one end of a test's time window: first the date (from today up to
// 1 January 2100), then the hour and minute. Only when both are confirmed is
// the moment chosen; cancelling either step changes nothing.

#include <QDateTime>
#include <QDialog>

class QCalendarWidget;
class QPushButton;
class QStackedWidget;
class QTimeEdit;

class WindowTimeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WindowTimeDialog(const QString &title, QWidget *parent = nullptr);

    // The date with the chosen hour and minute, seconds 0; valid once accepted.
    QDateTime chosen() const;

    QCalendarWidget *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_time; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *okButton() const { return m_ok; }
    bool showsTime() const;

    static QDate latestDate() { return QDate(2100, 1, 1); }

private:
    QStackedWidget *m_steps;
    QCalendarWidget *m_calendar;
    QTimeEdit *m_time;
    QPushButton *m_next;
    QPushButton *m_ok;
};
