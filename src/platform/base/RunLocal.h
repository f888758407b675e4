#pragma once

#include <concepts>
#include <utility>

namespace Platform {

namespace Detail {
void AtEndOfRun(void (*destroy)(void*), void* variable);
/// Destroys every RunLocal value, the youngest first.
void EndRun();
}  // namespace Detail

/// A static variable that belongs to one run of the Engine: its value is made on first use and destroyed when the run
/// ends, in reverse order of making, so the next run starts clean. Main thread only.
///
///     RunLocal<std::vector<int>> s_ids;
///     RunLocal<float> s_scale{[] { return 0.8f; }};
template <class T>
class RunLocal {
public:
    constexpr RunLocal() : m_make([] { return T(); }) {}
    constexpr explicit RunLocal(T (*make)()) : m_make(make) {}
    RunLocal(const RunLocal&) = delete;
    RunLocal& operator=(const RunLocal&) = delete;

    RunLocal& operator=(T value) {
        **this = std::move(value);
        return *this;
    }

    T& operator*() { return m_value ? *m_value : Create(); }
    T* operator->() { return &**this; }

    /// The value if this run has made it, else null.
    T* Peek() const { return m_value; }

private:
    T& Create() {
        m_value = new T(m_make());
        Detail::AtEndOfRun([](void* self) { delete std::exchange(static_cast<RunLocal*>(self)->m_value, nullptr); },
                           this);
        return *m_value;
    }

    T (*m_make)();
    T* m_value = nullptr;
};

}  // namespace Platform

using Platform::RunLocal;
