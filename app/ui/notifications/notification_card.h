#pragma once

// One announcement of the inbox on a light grey rounded panel: its creation
// date ("Thu, Sep 5"), the title in at most two lines, the whole body, the
// picture (150 px high, cropped to fill) and, for administrators, a red bin
// that deletes it. A tap anywhere else, or Enter and Space, runs the tap action.

#include "core/models/notification_model.h"

#include <QFrame>

#include <functional>

class ImageTile;
class QLabel;
class QToolButton;

class NotificationCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kRadius = 14;
    static constexpr int kPictureHeight = 150;

    using TapAction = std::function<void(const NotificationModel &record)>;

    // The delete button exists only for an administrator and when onDelete is given.
    NotificationCard(NotificationModel record, TapAction onTap, std::function<void()> onDelete,
                     QWidget *parent = nullptr);

    const NotificationModel &record() const { return m_record; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *bodyLabel() const { return m_body; }
    // Null when the record names no picture.
    ImageTile *picture() const { return m_picture; }
    QToolButton *deleteButton() const { return m_delete; }

    // "created_at" as an abbreviated weekday, month and day ("Thu, Sep 5");
    // empty when it is not an ISO 8601 date-time.
    static QString dateText(const QString &createdAt);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    NotificationModel m_record;
    TapAction m_onTap;
    QLabel *m_date;
    QLabel *m_title;
    QLabel *m_body;
    ImageTile *m_picture = nullptr;
    QToolButton *m_delete = nullptr;
};
