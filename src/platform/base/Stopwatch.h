#pragma once

#include <chrono>
#include <cstdint>

namespace Platform {

/// Sums the real time between each Start and its Stop. A tick is a nanosecond.
class Stopwatch {
public:
    void Start() {
        if (!m_running) m_startedAt = Clock::now();
        m_running = true;
    }

    void Stop() {
        m_summed = elapsed();
        m_running = false;
    }

    void Restart() {
        *this = {};
        Start();
    }

    bool running() const { return m_running; }
    std::int64_t elapsedTicks() const { return std::chrono::nanoseconds(elapsed()).count(); }
    std::int64_t elapsedMilliseconds() const { return elapsedTicks() / 1'000'000; }

private:
    using Clock = std::chrono::steady_clock;

    Clock::duration elapsed() const { return m_running ? m_summed + (Clock::now() - m_startedAt) : m_summed; }

    Clock::duration m_summed{};
    Clock::time_point m_startedAt;
    bool m_running = false;
};

}  // namespace Platform
