/*
 * Keeps the stack as a list of Page records, each pairing a widget with its PageCompletion; the
 * QStackedWidget holds the widgets themselves. add() appends and shows a page, remove() takes one
 * out and completes it, and each push wraps add() in a coroutine that resumes on the completion's
 * done signal. A page deleted by other code completes through its destroyed signal, and the
 * destructor completes every remaining page with no value. A process-wide root pointer answers
 * of() when a context has no stack among its ancestors.
 */
#include "ui/navigation/router_view.h"

#include "ui/navigation/page_completion.h"
#include "ui/navigation/page_transition.h"

#include <QApplication>
#include <QCoroSignal>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>

namespace {
// A QPointer, so root() returns null once the root stack is destroyed instead of a dangling
// pointer.
QPointer<RouterView> &rootRouter()
{
    static QPointer<RouterView> instance;
    return instance;
}
constexpr const char *kBackRefused = "quenloBackRefused";
} // namespace

RouterView::RouterView(QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("router"));
    // WidgetWithChildrenShortcut fires only while focus is inside this stack, so with nested
    // stacks the one holding focus handles back.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { back(); });
    }
}

RouterView::~RouterView()
{
    // Whoever still awaits a page hears that it closed without a value.
    const QList<Page> pages = m_pages;
    // The list is copied and emptied first, so nothing left in m_pages refers to a completion that
    // has already been finished.
    m_pages.clear();
    for (const Page &page : pages) {
        // Outlives the stack until the awaiter has heard.
        page.completion->setParent(nullptr);
        page.completion->finish(QVariant());
    }
}

RouterView *RouterView::of(const QWidget *context)
{
    // Starts with context itself and walks up, so the nearest enclosing stack wins; a null context
    // or one outside any stack falls back to the root.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *router = qobject_cast<RouterView *>(const_cast<QWidget *>(w)))
            return router;
    }
    return rootRouter();
}

RouterView *RouterView::root()
{
    return rootRouter();
}
void RouterView::setRoot(RouterView *router)
{
    rootRouter() = router;
}

QWidget *RouterView::windowFor(const QWidget *context)
{
    if (context)
        return context->window();
    if (RouterView *router = root())
        return router->window();
    return QApplication::activeWindow();
}

QWidget *RouterView::top() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().widget.data();
}

QList<QWidget *> RouterView::pages() const
{
    QList<QWidget *> result;
    for (const Page &page : m_pages)
        result << page.widget.data();
    return result;
}

PageCompletion *RouterView::add(QWidget *screen)
{
    // Parented to the stack, so an unfinished completion is deleted along with it.
    auto *completion = new PageCompletion(this);
    // Taken before the new page goes in, because afterwards top() would be the new page.
    const QPixmap leaving = pictureOfTop();
    m_pages.append(Page{screen, completion});
    addWidget(screen);
    setCurrentWidget(screen);
    if (!leaving.isNull()) {
        // Sized before the grab, since a page the stack has not laid out yet would otherwise be
        // grabbed at its default size.
        screen->setGeometry(contentsRect());
        PageTransition::play(this, leaving, screen->grab(), PageTransition::Direction::Open);
    }
    screen->setFocus(Qt::OtherFocusReason);
    // A page deleted by its own code leaves the stack without a value.
    connect(screen, &QObject::destroyed, completion, [this, completion] {
        for (int i = 0; i < m_pages.size(); ++i) {
            if (m_pages[i].completion == completion) {
                m_pages.removeAt(i);
                completion->finish(QVariant());
                Q_EMIT topChanged(top());
                return;
            }
        }
    });
    Q_EMIT topChanged(screen);
    return completion;
}

void RouterView::remove(int index, const QVariant &result)
{
    const Page page = m_pages.takeAt(index);
    if (page.widget) {
        // Disconnected first so the deferred deletion below does not finish the completion a
        // second time through the destroyed handler.
        disconnect(page.widget, &QObject::destroyed, page.completion, nullptr);
        removeWidget(page.widget);
        page.widget->hide();
        page.widget->deleteLater();
    }
    page.completion->finish(result);
}

QCoro::Task<QVariant> RouterView::await(PageCompletion *completion)
{
    // Resumes with the argument of done, the value the page was closed with.
    const QVariant result = co_await qCoro(completion, &PageCompletion::done);
    co_return result;
}

QCoro::Task<QVariant> RouterView::push(QWidget *screen)
{
    return await(add(screen));
}

QCoro::Task<QVariant> RouterView::pushReplacement(QWidget *screen)
{
    // Index of the old top, taken before add(). With depth 3, below is 2; the new page lands at 3
    // and index 2 is removed, leaving pages 0, 1 and the new one.
    const int below = int(m_pages.size()) - 1;
    PageCompletion *completion = add(screen);
    if (below >= 0)
        remove(below, QVariant());
    return await(completion);
}

QCoro::Task<QVariant> RouterView::pushReplacementAll(QWidget *screen)
{
    PageCompletion *completion = add(screen);
    // Always removes the page just under the new top. With four pages after add(), indexes 2, 1
    // and 0 are removed in turn.
    while (m_pages.size() > 1)
        remove(int(m_pages.size()) - 2, QVariant());
    return await(completion);
}

void RouterView::pop(const QVariant &result)
{
    // The last page is never popped; leaving it means closing the window.
    if (m_pages.size() <= 1)
        return;
    const QPixmap leaving = pictureOfTop();
    remove(int(m_pages.size()) - 1, result);
    if (QWidget *page = top()) {
        setCurrentWidget(page);
        page->setFocus(Qt::OtherFocusReason);
        if (!leaving.isNull())
            PageTransition::play(this, leaving, page->grab(), PageTransition::Direction::Close);
    }
    Q_EMIT topChanged(top());
}

QPixmap RouterView::pictureOfTop() const
{
    // Only a stack on screen changes pages visibly.
    QWidget *page = top();
    // Returns a null picture when transitions are disabled, there is no page, or the stack is
    // hidden or has no size; callers then skip the animation.
    if (!m_transitions || !page || !isVisible() || size().isEmpty())
        return {};
    return page->grab();
}

bool RouterView::transitionRunning() const
{
    return PageTransition::running(this);
}

bool RouterView::back()
{
    QWidget *page = top();
    // Refused when only one page remains or the top page has the refusal property set.
    if (m_pages.size() <= 1 || !page || backRefused(page))
        return false;
    pop();
    return true;
}

void RouterView::setBackRefused(QWidget *page, bool refused)
{
    page->setProperty(kBackRefused, refused);
}

bool RouterView::backRefused(const QWidget *page)
{
    return page && page->property(kBackRefused).toBool();
}

void RouterView::mousePressEvent(QMouseEvent *event)
{
    // The mouse's back button is consumed here and never reaches the base class.
    if (event->button() == Qt::BackButton) {
        back();
        event->accept();
        return;
    }
    QStackedWidget::mousePressEvent(event);
}
