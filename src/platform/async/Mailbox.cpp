/*
 * Queues letters from other threads under a mutex and runs them in Deliver on the main thread.
 */
#include "platform/async/Mailbox.h"

#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace Platform {

Mailbox& Mailbox::Main() {
    static RunLocal<Mailbox> mailbox;
    return *mailbox;
}

void Mailbox::Post(Action letter) {
    const std::lock_guard lock(m_mutex);
    m_letters.push_back(std::move(letter));
    m_posted.notify_one();
}

void Mailbox::WaitForPost(std::chrono::milliseconds patience) {
    std::unique_lock lock(m_mutex);
    // The condition makes this return at once when letters are already waiting, and sleep on after
    // a spurious wake-up.
    m_posted.wait_for(lock, patience, [&] { return !m_letters.empty(); });
}

void Mailbox::Deliver() {
    std::vector<Action> letters;
    {
        // The lock covers only the swap, so a letter may itself post without a deadlock; what it
        // posts waits for the next Deliver.
        const std::lock_guard lock(m_mutex);
        letters.swap(m_letters);
    }
    for (const Action& letter : letters) Console::Guard(letter);
}

}  // namespace Platform
