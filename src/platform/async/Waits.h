#pragma once

#include "platform/async/Task.h"

namespace Platform {

/// A wait that is tested once a frame, after the components' OnFrame. When its token is cancelled, the next test ends
/// it with OperationCanceled. The condition of a coroutine that has ended with its object is not tested any more.
class [[nodiscard]] FrameWait {
public:
    FrameWait(Delegate<bool()> condition, CancellationToken token)
        : m_condition(std::move(condition)), m_token(std::move(token)) {}

    bool await_ready();
    void await_resume() const;

    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting) {
        Enqueue(awaiting.promise().state());
    }

private:
    friend class Engine;

    void Enqueue(Detail::Waiter waiter);
    static void ResumeThoseDue();

    Delegate<bool()> m_condition;
    CancellationToken m_token;
    std::exception_ptr m_failure;
};

FrameWait NextFrame(CancellationToken token = {});

/// Waits for seconds of scaled frame time, and at least until the next frame. NaN seconds wait for the next frame,
/// with a warning.
FrameWait Delay(float seconds, CancellationToken token = {});

/// Goes on at once when the condition already holds.
FrameWait WaitUntil(Delegate<bool()> condition, CancellationToken token = {});

}  // namespace Platform
