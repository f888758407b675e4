/*
 * Implements cancellation as one state shared by a source and its tokens: a flag that is set once
 * and never cleared, and the callbacks waiting for it.
 */
#include "platform/async/Cancellation.h"

#include <exception>
#include <utility>

namespace Platform {

void CancellationToken::Register(Action callback) const {
    if (cancelled()) {
        callback();
    } else if (m_state) {
        // Callbacks that test false are dropped at each registration, so that a long-lived token
        // does not pile them up.
        std::erase_if(m_state->callbacks, [](const Action& old) { return !old; });
        m_state->callbacks.push_back(std::move(callback));
    }
}

CancellationSource::CancellationSource() {
    m_token.m_state = std::make_shared<CancellationToken::State>();
}

void CancellationSource::Cancel() {
    m_token.m_state->cancelled = true;
    std::exception_ptr firstFailure;
    // The flag is already set and the list emptied before the first callback runs. A callback that
    // registers another therefore has it run at once, and a second Cancel finds nothing left to
    // run.
    for (const Action& callback : std::exchange(m_token.m_state->callbacks, {})) {
        try {
            callback();
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Platform
