#pragma once

// A state holder's loading flag, set for as long as one of these lives and
// cleared on every way out of the operation (return, co_return, exception),
// with the listeners told both times. Declared as a local of the coroutine,
// it lives in the coroutine's frame across every suspension.
//
//   LoadingScope loading(m_loading, [this] { notifyListeners(); });

#include <functional>
#include <utility>

class [[nodiscard]] LoadingScope
{
public:
    LoadingScope(bool &flag, std::function<void()> notify) : m_flag(flag), m_notify(std::move(notify))
    {
        m_flag = true;
        if (m_notify)
            m_notify();
    }
    ~LoadingScope()
    {
        m_flag = false;
        if (m_notify)
            m_notify();
    }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    bool &m_flag;
    std::function<void()> m_notify;
};
