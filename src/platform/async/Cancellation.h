#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/base/Delegate.h"

namespace Platform {

/// Ends a task that was cancelled. Unlike other exceptions it is not reported when nobody awaits the task.
class OperationCanceled : public std::runtime_error {
public:
    OperationCanceled() : std::runtime_error("the operation was cancelled") {}
};

/// The listening side of a CancellationSource. The empty token is never cancelled. Main thread only.
class CancellationToken {
public:
    CancellationToken() = default;

    bool cancelled() const { return m_state && m_state->cancelled; }

    void ThrowIfCancelled() const {
        if (cancelled()) throw OperationCanceled();
    }

    /// The callback runs inside Cancel, or at once when that was already called.
    void Register(Action callback) const;

    bool operator==(const CancellationToken&) const = default;

private:
    friend class CancellationSource;

    struct State {
        bool cancelled = false;
        std::vector<Action> callbacks;
    };

    std::shared_ptr<State> m_state;
};

class CancellationSource {
public:
    CancellationSource();

    CancellationToken token() const { return m_token; }
    bool cancelled() const { return m_token.cancelled(); }

    /// Runs every callback once, in the order of registration. When some throw, the others still run and the first
    /// exception then reaches the caller.
    void Cancel();

private:
    CancellationToken m_token;
};

}  // namespace Platform
