#pragma once

// Awaitable that runs blocking work on a thread of its own and resumes the
// awaiting coroutine on the thread of `context` (the UI thread). `context`
// must outlive the await; it is also what the work posts progress to.
// `onFailure` turns a thread that cannot start, or work that throws, into a result.

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

template<typename T>
class OffThread
{
public:
    OffThread(QObject *context, std::function<T()> work, std::function<T(const QString &)> onFailure)
        : m_context(context)
        , m_work(std::move(work))
        , m_onFailure(std::move(onFailure))
    {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        QObject *context = m_context;
        try {
            // Detached: a transfer may outlast the process's shutdown, and nothing
            // must wait an hour for it.
            std::thread([this, context, awaiting] {
                try {
                    m_result.emplace(m_work());
                } catch (const std::exception &e) {
                    m_result.emplace(m_onFailure(QString::fromLocal8Bit(e.what())));
                }
                QMetaObject::invokeMethod(
                    context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
            }).detach();
        } catch (const std::system_error &e) {
            m_result.emplace(m_onFailure(QString::fromLocal8Bit(e.what())));
            QMetaObject::invokeMethod(
                context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        }
    }

    T await_resume() { return std::move(*m_result); }

private:
    QObject *m_context;
    std::function<T()> m_work;
    std::function<T(const QString &)> m_onFailure;
    std::optional<T> m_result;
};
