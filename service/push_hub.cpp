/*
 * Keeps a mutex-guarded list of raw subscription pointers, each owned by the shared_ptr handle
 * that subscribe returns. Each subscription has its own mutex, condition variable and bounded
 * event queue. publish and shutdown take the hub lock and then each subscription's lock, while
 * next takes only its own subscription's lock, so a waiting reader never holds up the hub. The
 * handle's deleter unlinks the subscription before deleting it, so the hub must outlive every
 * handle.
 */
#include "push_hub.h"

#include <algorithm>

namespace qnservice {

namespace {
constexpr std::size_t maxQueuedEvents = 1000;
}

PushSubscription::Wait PushSubscription::next(std::chrono::milliseconds timeout, std::string &event)
{
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wake-ups. Closed is checked before the queue, so events still
    // queued at shutdown are not handed out.
    m_wake.wait_for(lock, timeout, [this] { return m_closed || !m_events.empty(); });
    if (m_closed)
        return Wait::Closed;
    if (m_events.empty())
        return Wait::Idle;
    event = std::move(m_events.front());
    m_events.pop_front();
    return Wait::Event;
}

PushHub::PushHub(std::size_t maxSubscribers) : m_maxSubscribers(maxSubscribers) {}

std::shared_ptr<PushSubscription> PushHub::subscribe(std::set<std::string> topics)
{
    std::lock_guard lock(m_mutex);
    // The limit counts live handles, and a refusal returns an empty pointer rather than throwing.
    if (m_shutDown || m_subscribers.size() >= m_maxSubscribers)
        return {};
    auto *subscription = new PushSubscription;
    subscription->m_topics = std::move(topics);
    m_subscribers.push_back(subscription);
    return std::shared_ptr<PushSubscription>(subscription, [this](PushSubscription *s) {
        // remove takes the hub lock, so publish or shutdown never walks over a subscription while
        // it is being deleted.
        remove(s);
        delete s;
    });
}

std::size_t PushHub::publish(const std::string &topic, const std::string &event)
{
    std::lock_guard lock(m_mutex);
    std::size_t delivered = 0;
    for (PushSubscription *s : m_subscribers) {
        if (!s->m_topics.count(topic))
            continue;
        std::lock_guard subscriptionLock(s->m_mutex);
        if (s->m_closed)
            continue;
        // A subscriber that stopped reading loses its oldest events, not the service its memory.
        if (s->m_events.size() >= maxQueuedEvents)
            s->m_events.pop_front();
        s->m_events.push_back(event);
        s->m_wake.notify_one();
        // A subscriber whose oldest event was just dropped still counts as delivered.
        ++delivered;
    }
    return delivered;
}

void PushHub::shutdown()
{
    std::lock_guard lock(m_mutex);
    m_shutDown = true;
    for (PushSubscription *s : m_subscribers) {
        std::lock_guard subscriptionLock(s->m_mutex);
        s->m_closed = true;
        s->m_wake.notify_all();
    }
}

std::size_t PushHub::subscriberCount()
{
    std::lock_guard lock(m_mutex);
    return m_subscribers.size();
}

void PushHub::remove(PushSubscription *subscription)
{
    std::lock_guard lock(m_mutex);
    m_subscribers.erase(std::remove(m_subscribers.begin(), m_subscribers.end(), subscription),
                        m_subscribers.end());
}

} // namespace qnservice
