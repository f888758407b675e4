#pragma once

#include <utility>

#include "platform/base/Delegate.h"

namespace Platform {

/// Keeps a listener attached until it is destroyed or reset. It may outlive what it listens to.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(Action detach) : m_detach(std::move(detach)) {}
    Subscription(Subscription&& other) noexcept : m_detach(std::exchange(other.m_detach, nullptr)) {}
    Subscription& operator=(Subscription other) noexcept {
        std::swap(m_detach, other.m_detach);
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() { std::exchange(m_detach, nullptr)(); }

private:
    Action m_detach;
};

}  // namespace Platform
