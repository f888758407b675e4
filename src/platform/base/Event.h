#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Delegate.h"
#include "platform/base/Subscription.h"

namespace Platform {

template <class Signature = void()>
class Event;

/// An ordered list of handlers. A call runs the list as it stood when the call began, so a handler may add and remove
/// handlers or destroy the event. An exception of a handler reaches the caller and skips the rest. Main thread only.
template <class... Args>
class Event<void(Args...)> : private Mortal {
public:
    using Handler = Delegate<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// A handler that is added twice is called twice. An empty one is ignored.
    void Add(Handler handler) {
        if (!handler) return;
        List& list = Edit();
        std::erase_if(list, [](const Handler& old) { return !old; });
        list.push_back(std::move(handler));
    }

    /// Takes out the last entry that equals the handler, if there is one.
    void Remove(const Handler& handler) {
        const auto entries = handlers();
        const auto last = std::find(entries.rbegin(), entries.rend(), handler);
        if (last == entries.rend()) return;
        const auto index = std::distance(last, entries.rend()) - 1;
        List& list = Edit();
        // Held until the list is whole again: what a lambda captured may come back to this event as it dies.
        const Handler removed = std::move(list[index]);
        list.erase(list.begin() + index);
    }

    /// Adds the handler for as long as the answer is kept.
    Subscription Subscribe(Handler handler) {
        Add(handler);
        return Subscription({static_cast<Mortal*>(this), [this, handler] { Remove(handler); }});
    }

    void Clear() { m_list.reset(); }

    /// Valid until the next change.
    std::span<const Handler> handlers() const { return m_list ? *m_list : std::span<const Handler>(); }
    bool empty() const { return handlers().empty(); }

    void operator()(Args... args) const {
        if (const auto list = m_list) {
            for (const Handler& handler : *list) handler(args...);
        }
    }

    ~Event() { EndLife(); }

private:
    using List = std::vector<Handler>;

    /// The list to change: a copy while a call still runs the present one.
    List& Edit() {
        if (!m_list || m_list.use_count() > 1) m_list = std::make_shared<List>(handlers().begin(), handlers().end());
        return *m_list;
    }

    std::shared_ptr<List> m_list;
};

}  // namespace Platform
