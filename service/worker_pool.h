#pragma once

// A fixed set of threads serving queued jobs in order of arrival.
//
// A job goes to the worker that went idle last: its stack, its allocator
// cache and the processor's caches are still warm from the job before. With
// one shared wake-up, the longest-idle worker would take it instead, so that
// a steady stream of requests cycled through every thread and each one
// started cold.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qnservice {

class WorkerPool
{
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    void post(std::function<void()> job);
    // Whether a job posted now would start at once.
    bool hasIdleWorker();
    // Runs the jobs already queued, then ends the threads.
    void finish();

private:
    // Where an idle worker waits, and where a job is handed to it.
    struct Idle
    {
        std::condition_variable wake;
        std::function<void()> job;
        bool woken = false;
    };

    void run(Idle &self);

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    std::vector<Idle *> m_idle; // the last to go idle at the back
    bool m_finishing = false;
    std::vector<std::unique_ptr<Idle>> m_slots;
    std::vector<std::thread> m_threads;
};

} // namespace qnservice
