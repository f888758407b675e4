#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

namespace Platform {

/// Tells whether a Mortal has ended, also after its memory is gone. A watch on nothing never ends.
class LifeWatch {
public:
    LifeWatch() = default;

    bool ended() const { return m_ended && *m_ended; }

private:
    friend class Mortal;
    explicit LifeWatch(std::shared_ptr<const bool> ended) : m_ended(std::move(ended)) {}

    std::shared_ptr<const bool> m_ended;
};

/// Base of whatever may go away while something still points to it. Once it has ended, the delegates bound to it are
/// skipped, its member coroutines are not resumed and its Weak pointers are null. Main thread only.
class Mortal {
public:
    LifeWatch Watch() const {
        if (!m_shared) m_shared = std::make_shared<bool>(m_ended);
        return LifeWatch(m_shared);
    }

protected:
    Mortal() = default;
    ~Mortal() { EndLife(); }

    // A copy has a life of its own.
    Mortal(const Mortal&) {}
    Mortal& operator=(const Mortal&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

    bool lifeEnded() const { return m_ended; }

    /// Ends the life before the destructor does.
    void EndLife() {
        m_ended = true;
        if (m_shared) *m_shared = true;
    }

private:
    mutable std::shared_ptr<bool> m_shared;
    bool m_ended = false;
};

/// A pointer to a Mortal that does not own it and turns null when it ends.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : m_target(target), m_life(target ? target->Watch() : LifeWatch()) {}

    T* get() const { return m_life.ended() ? nullptr : m_target; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_target = nullptr;
    LifeWatch m_life;
};

}  // namespace Platform
