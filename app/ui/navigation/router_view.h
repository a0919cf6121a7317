#pragma once

// The navigation stack: full-window pages, one on top of the other. Each push
// completes when its page leaves the stack, with the value it was closed with.
// The desktop's back action (Escape, Alt+Left, the mouse's back button) closes
// the top page unless the page refuses it or it is the only page. Pages
// change with the short standard transition while the stack is on screen.

#include <QCoroTask>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>

class PageCompletion;

class RouterView : public QStackedWidget
{
    Q_OBJECT
public:
    explicit RouterView(QWidget *parent = nullptr);
    ~RouterView() override;

    // The stack that holds context, else the application's root stack.
    static RouterView *of(const QWidget *context);
    static RouterView *root();
    static void setRoot(RouterView *router);
    // The window notices for context go over: its own window, else the root
    // stack's window, else the active one.
    static QWidget *windowFor(const QWidget *context);

    QCoro::Task<QVariant> push(QWidget *screen);
    QCoro::Task<QVariant> pushReplacement(QWidget *screen);
    QCoro::Task<QVariant> pushReplacementAll(QWidget *screen);
    // Closes the top page and hands result to whoever opened it; the last
    // page stays (the window is closed to leave the application).
    void pop(const QVariant &result = {});
    // The back action: false when refused (the page refuses it, or it is the only page).
    bool back();

    int depth() const { return int(m_pages.size()); }
    QWidget *top() const;
    QList<QWidget *> pages() const;

    // A page that refuses the back action stays until it is replaced or popped by code.
    static void setBackRefused(QWidget *page, bool refused = true);
    static bool backRefused(const QWidget *page);

    void setTransitionsEnabled(bool enabled) { m_transitions = enabled; }
    bool transitionRunning() const;

Q_SIGNALS:
    void topChanged(QWidget *page);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Page
    {
        QPointer<QWidget> widget;
        PageCompletion *completion;
    };

    PageCompletion *add(QWidget *screen);
    // Takes the page out, completes it with result and deletes it later.
    void remove(int index, const QVariant &result);
    static QCoro::Task<QVariant> await(PageCompletion *completion);
    // A picture of the top page as it stands, for the transition; null when none is played.
    QPixmap pictureOfTop() const;

    QList<Page> m_pages;
    bool m_transitions = true;
};
