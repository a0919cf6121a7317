#pragma once

// The records of a paged list and the rules for asking for more: page 1 first,
// then the page after the last one asked for; at most one request at a time;
// a refresh abandons the request in flight, whose late answer is dropped.
//
// PagedListModel holds the paging state and is what the view talks to
// (canFetchMore / fetchMore, as Qt's views do); PagedRecords<T> adds the
// records of one kind and the coroutine that loads a page of them:
//
//   auto *model = new PagedRecords<Department>(
//       [id](qint64 page) { return Department{}.list(page, 3, Json{{"course_id", id}}); },
//       PagedListModel::EmptyPage::EndsList);

#include "core/log.h"
#include "core/services/rest_envelopes.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>

#include <any>
#include <exception>
#include <functional>

class PagedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // What a page without records means for the list.
    enum class EmptyPage {
        EndsList, // no further page is asked for
        AddsNothing, // the list stays open; the next scroll to the end asks again
    };

    // Where the list stands, for the view's spinner, placeholder and retry row.
    enum class State {
        Idle, // nothing asked yet
        LoadingFirst, // page 1 on its way, nothing shown
        LoadingMore, // a later page on its way
        Ready, // more may be asked for
        Ended, // the last page has been seen
        Failed, // the last request got no answer; retry() asks again
    };
    Q_ENUM(State)

    explicit PagedListModel(EmptyPage emptyPage, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    // Asks for the next page unless a request runs, the list has ended or failed.
    void fetchMore(const QModelIndex &parent = {}) override;

    // Drops every record and the request in flight, then asks for page 1.
    void refresh();
    // Asks again for the page whose request failed.
    void retry();

    State state() const { return m_state; }
    EmptyPage emptyPage() const { return m_emptyPage; }
    // The number of the last page asked for (0 before the first request).
    qint64 lastPage() const { return m_lastPage; }
    bool requestRunning() const { return m_running; }

Q_SIGNALS:
    void stateChanged(PagedListModel::State state);
    // A request for the page has been sent.
    void pageRequested(qint64 page);

protected:
    // One page's answer: the records (a QList<T>, handed back to
    // appendRecords) and their number; `failed` when no answer came.
    struct Page
    {
        std::any records;
        qsizetype count = 0;
        bool failed = false;
    };
    virtual QCoro::Task<Page> loadPage(qint64 page) = 0;
    // Adds the records of a page after the last row; only called between
    // beginInsertRows and endInsertRows.
    virtual void appendRecords(std::any records) = 0;
    virtual void clearRecords() = 0;
    virtual qsizetype recordCount() const = 0;

private:
    void request(qint64 page);
    QCoro::Task<void> run(qint64 page, quint64 generation);
    void setState(State state);

    EmptyPage m_emptyPage;
    State m_state = State::Idle;
    qint64 m_lastPage = 0;
    quint64 m_generation = 0;
    bool m_running = false;
};

// The records of one kind. `Loader` answers a page with the list operation's
// envelope; an answer without a page number (no response) or a raised error
// counts as a failed request.
template<typename T>
class PagedRecords : public PagedListModel
{
public:
    using Loader = std::function<QCoro::Task<PaginateRespModel<T>>(qint64 page)>;

    PagedRecords(Loader loader, EmptyPage emptyPage, QObject *parent = nullptr)
        : PagedListModel(emptyPage, parent)
        , m_loader(std::move(loader))
    {}

    const QList<T> &records() const { return m_records; }
    const T &record(int row) const { return m_records.at(row); }

protected:
    QCoro::Task<Page> loadPage(qint64 page) override
    {
        Page result;
        try {
            QCoro::Task<PaginateRespModel<T>> pending = m_loader(page);
            PaginateRespModel<T> answer = co_await pending;
            result.failed = answer.currentPage == 0;
            result.count = answer.data.size();
            result.records = std::move(answer.data);
        } catch (const std::exception &error) {
            Log::warning(QStringLiteral("A page of a list failed: ") + QString::fromUtf8(error.what()));
            result.failed = true;
        }
        co_return result;
    }

    void appendRecords(std::any records) override
    {
        m_records.append(std::any_cast<QList<T> &&>(std::move(records)));
    }
    void clearRecords() override { m_records.clear(); }
    qsizetype recordCount() const override { return m_records.size(); }

private:
    Loader m_loader;
    QList<T> m_records;
};
