#pragma once

// The inbox tab of the home shell: the first twenty announcements, in the
// service's order, one NotificationCard each, listed afresh whenever the
// catalogue state changes or the tab comes back into view. Administrators
// also get a black bell-and-plus button in the lower left corner that opens
// the content form for a new announcement, and a bin on every card that
// deletes it at once.

#include "core/models/notification_model.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class NotificationCard;
class PagedList;
class QPushButton;

class NotificationScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kSpacing = 4;

    explicit NotificationScreen(QWidget *parent = nullptr);

    PagedList *list() const { return m_list; }
    // Shown to administrators only.
    QPushButton *addButton() const { return m_add; }
    // The cards built, in list order.
    QList<NotificationCard *> cards() const;

    static QString emptyText(); // "No Notifications"

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Follows the administrator flag and lists again.
    void redraw();
    // Every card of the page is as tall as the tallest one needs at this width.
    void fitRows();
    void placeAddButton();
    QCoro::Task<void> remove(NotificationModel record);
    QCoro::Task<void> addAnnouncement();

    PagedList *m_list;
    QPushButton *m_add;
    std::optional<bool> m_drawnAdmin;
    int m_fittedWidth = -1;
    bool m_formOpen = false;
    bool m_shownBefore = false;
};
