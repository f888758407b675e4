/*
 * Runs posted jobs on a few threads that share one queue, guarded by a mutex.
 */
#include "platform/async/Workers.h"

#include <algorithm>

#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace Platform {

Workers::Workers() {
    // 16 hardware threads give 4 workers, 6 give 3, and an unknown number, reported as 0, gives 2.
    const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
    for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { Work(); });
}

// Only gives the signal. The joining happens afterwards, when m_threads is destroyed; as the last
// member it goes first, while the mutex and the queue still exist.
Workers::~Workers() {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
}

Workers& Workers::Shared() {
    static RunLocal<Workers> workers;
    return *workers;
}

void Workers::Post(Action job) {
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    m_wake.notify_one();
}

void Workers::Work() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping) return;
        const Action job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Unlocked before the job runs, so that other workers can take jobs meanwhile and the job
        // itself may post.
        lock.unlock();
        Console::Guard(job);
    }
}

}  // namespace Platform
