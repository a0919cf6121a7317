#pragma once

// Topic-based push channel for desktop clients: subscribers hold a queue of
// events for their topics, publishers hand an event to every current
// subscriber of its topic. Shutdown wakes and ends every subscriber.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace qnservice {

class PushHub;

class PushSubscription
{
public:
    enum class Wait { Event, Idle, Closed };

    // Waits up to timeout for the next event; Idle when none came.
    Wait next(std::chrono::milliseconds timeout, std::string &event);

private:
    friend class PushHub;
    std::set<std::string> m_topics;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_events;
    bool m_closed = false;
};

class PushHub
{
public:
    explicit PushHub(std::size_t maxSubscribers);

    // Registers a subscriber; unregistered when the returned handle's last copy goes.
    // Empty when the hub is full or shut down.
    std::shared_ptr<PushSubscription> subscribe(std::set<std::string> topics);
    // Queues the event for each subscriber of topic and answers how many got it.
    std::size_t publish(const std::string &topic, const std::string &event);
    void shutdown();
    std::size_t subscriberCount();

private:
    void remove(PushSubscription *subscription);

    std::size_t m_maxSubscribers;
    std::mutex m_mutex;
    std::vector<PushSubscription *> m_subscribers;
    bool m_shutDown = false;
};

} // namespace qnservice
