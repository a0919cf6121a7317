#pragma once

// "My Semester's", the home shell's second page: the semesters the signed-in
// user holds a subscription to, one semester card each, twenty a page. An
// administrator's delete button on a card deletes the subscription (after
// the usual question) and then loads the list again from page 1.

#include "core/models/subscription.h"

#include <QCoroTask>
#include <QWidget>

class BusyVeil;
class PagedList;

class MySemesters : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit MySemesters(QWidget *parent = nullptr);

    PagedList *list() const { return m_list; }

private:
    void redraw();
    QCoro::Task<void> deleteSubscription(Subscription subscription);

    PagedList *m_list;
    BusyVeil *m_veil;
    bool m_drawnAdmin;
};
