#pragma once

// The shell a signed-in user lives in: the app bar with the logo, five
// top-level pages in a pager with the bottom navigation bar, and for
// administrators the add buttons. A page is built when it comes into view and
// discarded when it leaves. The back action never closes the shell.

#include <QCoroTask>
#include <QList>
#include <QWidget>

class DragSwipe;
class QBoxLayout;
class QButtonGroup;
class QPushButton;
class QStackedWidget;
class QToolButton;

class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;

    explicit HomeScreen(QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    // Moves the pager to a page at once, without animation.
    void setPage(int index);
    QWidget *currentPage() const;
    QToolButton *navItem(int index) const;
    // Turns mouse drags across the pager into page turns.
    DragSwipe *dragSwipe() const { return m_swipe; }
    // Present while the signed-in user is an administrator.
    QToolButton *addBannerButton() const { return m_addBanner; }
    QPushButton *addCourseButton() const { return m_addCourse; }

    static QString pageLabel(int index);

Q_SIGNALS:
    void pageChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPage(int index);
    void showAdminControls(bool admin);
    void placeFab();
    QCoro::Task<void> loadCatalogue();
    void reportLoaded();

    QStackedWidget *m_pager;
    DragSwipe *m_swipe;
    QButtonGroup *m_items;
    QList<QToolButton *> m_nav;
    QBoxLayout *m_barRow = nullptr;
    QToolButton *m_addBanner = nullptr;
    QPushButton *m_addCourse = nullptr;
    int m_selected = 0;
    bool m_shown = false;
    bool m_loadReported = false;
};
