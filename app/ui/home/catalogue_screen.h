#pragma once

// The frame shared by the pages that lead down the catalogue (a course's
// departments, a department's semesters, a semester's subjects): the top bar
// with its title, a paged list whose header carries the page's titles, an
// optional bar at the bottom and, for administrators, the floating add
// button. The page redraws whenever the catalogue state changes; the add
// button and the cards' administrator controls follow the administrator flag
// at each redraw.

#include "core/config/routes.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class PagedList;
class QPushButton;
class QVBoxLayout;
class TopBar;

class CatalogueScreen : public QWidget
{
    Q_OBJECT
public:
    TopBar *topBar() const { return m_topBar; }
    PagedList *list() const { return m_list; }
    // Shown to administrators only.
    QPushButton *addButton() const { return m_add; }

    // The header block of a page: a large light title and a small caption below.
    static QWidget *makeHeader(const QString &title, const QString &caption, QVBoxLayout **column = nullptr);

protected:
    CatalogueScreen(const QString &title, QWidget *parent = nullptr);

    // Takes the list over; call once from the constructor.
    void setList(PagedList *list);
    // Puts a bar below the list.
    void setBottomBar(QWidget *bar);
    // What the floating add button opens; afterSave runs once the form has saved.
    void setAddAction(std::function<Route()> form, std::function<void()> afterSave);
    // Opens the content form and, when it closes after a save, runs afterSave.
    void openForm(Route form, std::function<void()> afterSave);

    // Called on every change of the catalogue state; the base rebuilds the cards.
    virtual void redraw();

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> runForm(Route form, std::function<void()> afterSave);
    void placeAddButton();

    TopBar *m_topBar;
    PagedList *m_list = nullptr;
    QVBoxLayout *m_column;
    QPushButton *m_add;
    std::function<Route()> m_addForm;
    std::function<void()> m_addAfterSave;
    std::optional<bool> m_drawnAdmin;
};
