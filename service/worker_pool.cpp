/*
 * Runs jobs on a fixed set of threads, each with its own Idle slot. post hands a job straight to
 * the most recently idled worker when one waits and queues it otherwise, and run drains the queue
 * before parking its worker. finish flags the end, wakes the parked workers with no job and joins
 * every thread.
 */
#include "worker_pool.h"

namespace qnservice {

WorkerPool::WorkerPool(std::size_t threads)
{
    m_slots.reserve(threads);
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        // The slot is heap-held, so the reference the thread keeps stays valid as m_slots grows.
        Idle &slot = *m_slots.emplace_back(std::make_unique<Idle>());
        m_threads.emplace_back([this, &slot] { run(slot); });
    }
}

WorkerPool::~WorkerPool()
{
    finish();
}

void WorkerPool::post(std::function<void()> job)
{
    std::unique_lock lock(m_mutex);
    // Workers check the queue under this mutex before parking, so a job is queued only while none
    // is parked and never waits beside a sleeping worker.
    if (m_idle.empty()) {
        m_jobs.push_back(std::move(job));
        return;
    }
    Idle *worker = m_idle.back();
    m_idle.pop_back();
    worker->job = std::move(job);
    worker->woken = true;
    lock.unlock();
    worker->wake.notify_one();
}

bool WorkerPool::hasIdleWorker()
{
    std::lock_guard lock(m_mutex);
    return !m_idle.empty();
}

void WorkerPool::finish()
{
    std::vector<Idle *> idle;
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
        for (Idle *worker : m_idle)
            worker->woken = true;
        idle.swap(m_idle);
    }
    for (Idle *worker : idle)
        worker->wake.notify_one();
    for (std::thread &t : m_threads) {
        if (t.joinable())
            t.join();
    }
}

void WorkerPool::run(Idle &self)
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else if (m_finishing) {
                return;
            } else {
                self.woken = false;
                m_idle.push_back(&self);
                self.wake.wait(lock, [&self] { return self.woken; });
                job = std::move(self.job);
                self.job = nullptr;
                if (!job)
                    continue; // woken to finish: the queue may still hold jobs
            }
        }
        job();
    }
}

} // namespace qnservice
