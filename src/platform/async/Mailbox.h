#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/base/Delegate.h"

namespace Platform {

/// The one way from other threads to the main thread: what is posted runs near the start of the next frame, in order.
/// A thread that posts must be joined by a RunLocal made after the mailbox; taking Main() in its constructor does that.
class Mailbox {
public:
    /// Main thread only; hand the reference to the other thread.
    static Mailbox& Main();

    /// From any thread. The letter is run and destroyed on the main thread.
    void Post(Action letter);

    /// Blocks until something has been posted, for at most that long.
    void WaitForPost(std::chrono::milliseconds patience);

private:
    friend class Engine;
    void Deliver();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::vector<Action> m_letters;
};

}  // namespace Platform
