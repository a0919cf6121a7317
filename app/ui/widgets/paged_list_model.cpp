#include "ui/widgets/paged_list_model.h"

#include "core/async/detached_task.h"

#include <QPointer>

using namespace Qt::StringLiterals;

PagedListModel::PagedListModel(EmptyPage emptyPage, QObject *parent)
    : QAbstractListModel(parent)
    , m_emptyPage(emptyPage)
{}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(recordCount());
}

QVariant PagedListModel::data(const QModelIndex &, int) const
{
    // The cards draw the records themselves; the model only counts and pages them.
    return {};
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || m_running)
        return false;
    return m_state == State::Idle || m_state == State::Ready;
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    request(m_lastPage + 1);
}

void PagedListModel::refresh()
{
    // The request in flight is abandoned: its answer finds a newer generation and is dropped.
    ++m_generation;
    m_running = false;
    beginResetModel();
    clearRecords();
    m_lastPage = 0;
    endResetModel();
    request(1);
}

void PagedListModel::retry()
{
    if (m_state != State::Failed || m_running)
        return;
    request(qMax<qint64>(1, m_lastPage));
}

void PagedListModel::request(qint64 page)
{
    m_running = true;
    m_lastPage = page;
    setState(recordCount() == 0 ? State::LoadingFirst : State::LoadingMore);
    Q_EMIT pageRequested(page);
    DetachedTask::start(run(page, m_generation), u"Loading page %1 of a list"_s.arg(page));
}

QCoro::Task<void> PagedListModel::run(qint64 page, quint64 generation)
{
    QPointer<PagedListModel> self(this);
    QCoro::Task<Page> pending = loadPage(page);
    Page answer = co_await pending;
    if (!self || generation != self->m_generation)
        co_return;
    self->m_running = false;
    if (answer.failed) {
        self->setState(State::Failed);
        co_return;
    }
    if (answer.count == 0) {
        self->setState(self->m_emptyPage == EmptyPage::EndsList ? State::Ended : State::Ready);
        co_return;
    }
    // Ready before the rows arrive, so a view that looks at them may ask for the next page at once.
    self->setState(State::Ready);
    const int first = int(self->recordCount());
    self->beginInsertRows({}, first, first + int(answer.count) - 1);
    self->appendRecords(std::move(answer.records));
    self->endInsertRows();
}

void PagedListModel::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}
