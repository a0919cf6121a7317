#pragma once

// The frame of the read-only lists reached from the settings (subscriptions,
// transactions): a top bar without title, the paged list under a large
// heading, an optional bar at the bottom, and the busy layer while the
// catalogue state holder loads. The cards draw the administrator flag, so
// they are built again, at their new height, whenever it changes.

#include <QWidget>

#include <functional>

class BusyVeil;
class PagedList;
class QVBoxLayout;

class AdminListScreen : public QWidget
{
    Q_OBJECT
public:
    PagedList *list() const { return m_list; }

protected:
    // rowHeight answers a card's height for the current administrator flag.
    AdminListScreen(const QString &heading, PagedList *list, std::function<int()> rowHeight,
                    QWidget *parent = nullptr);

    void addBottomBar(QWidget *bar);

private:
    void redraw();

    PagedList *m_list;
    QVBoxLayout *m_column;
    BusyVeil *m_veil;
};
