#include "core/async/detached_task.h"

#include "core/log.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        Log::error(what + u" failed: "_s + QString::fromUtf8(error.what()));
    } catch (...) {
        Log::error(what + u" failed"_s);
    }
}

} // namespace

void DetachedTask::start(QCoro::Task<void> task, QString what)
{
    // The guard's frame owns the task; dropping the guard's handle leaves it
    // running until it finishes, then QCoro frees it.
    [[maybe_unused]] auto running = guarded(std::move(task), std::move(what));
}
