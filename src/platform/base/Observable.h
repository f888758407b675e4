#pragma once

#include "platform/base/Event.h"

namespace Platform {

/// A value whose subscribers receive it at once and then at every change. Main thread only.
template <class T>
class Observable {
public:
    explicit Observable(T value = T()) : m_value(std::move(value)) {}

    const T& value() const { return m_value; }
    void value(T value) {
        if (value == m_value) return;
        m_value = value;
        m_changed(value);
    }

    Subscription Subscribe(Delegate<void(T)> handler) const {
        Subscription subscription = m_changed.Subscribe(handler);
        handler(m_value);
        return subscription;
    }

private:
    T m_value;
    mutable Event<void(T)> m_changed;
};

}  // namespace Platform
