#pragma once

// A live class: its picture, start time, name and description (and, for
// administrators, the meeting address as text), with "Join with Google Meet"
// at the bottom. Joining needs a subscription of any semester, a free class,
// or an administrator; anyone else is told so and nothing opens.

#include "core/models/live_class.h"

#include <QWidget>

class QPushButton;
class QLabel;

class LiveClassDetails : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 960;

    explicit LiveClassDetails(const LiveClass &liveClass, QWidget *parent = nullptr);

    QPushButton *joinButton() const { return m_join; }
    // Present for administrators only.
    QLabel *linkLabel() const { return m_link; }

    static QString noSubscriptionMessage();

private:
    void join();

    LiveClass m_liveClass;
    QPushButton *m_join;
    QLabel *m_link = nullptr;
};
