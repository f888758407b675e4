/*
 * Runs the life of suspended coroutines: resuming waiters, recording failures and freeing frames.
 * Each promise enters its state in a per-run list and leaves it when its frame is destroyed, which
 * also nulls the frame handle. That null is how Resume recognises a coroutine that has ended.
 */
#include "platform/async/TaskState.h"

#include <utility>

#include "platform/async/Cancellation.h"
#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace Platform::Detail {
namespace {

struct Coroutines {
    std::list<TaskState*> live;
    bool abandoned = false;
};

RunLocal<Coroutines> s_coroutines;

// Fails the state first, so that its task is done by the time the locals' destructors run.
// Destroying the frame drops the promise's hold on the state, perhaps the last one, so the state
// must not be touched afterwards.
void Abandon(TaskState& state) {
    state.Fail(std::make_exception_ptr(OperationCanceled()));
    state.frame.destroy();
}

}  // namespace

TaskState::~TaskState() {
    if (exception && !observed && !cancelled) Console::Error(Console::Describe(exception));
}

void TaskState::Fail(std::exception_ptr failure) {
    done = true;
    exception = std::move(failure);
    try {
        std::rethrow_exception(exception);
    } catch (const OperationCanceled&) {
        cancelled = true;
    } catch (...) {
        cancelled = false;
    }
}

void TaskState::RethrowFailure() {
    observed = true;
    if (exception) std::rethrow_exception(exception);
}

void Resume(std::vector<Waiter> waiters) {
    // Reversed, so that the first waiter is on top. With waiters A and B, where A's end wakes C
    // and D, the order is A, C, D, B.
    std::vector<Waiter> stack(std::make_move_iterator(waiters.rbegin()), std::make_move_iterator(waiters.rend()));
    while (!stack.empty() && !s_coroutines->abandoned) {
        const Waiter next = std::move(stack.back());
        stack.pop_back();
        if (!next->frame) continue;

        if (next->owner.ended()) {
            Abandon(*next);
        } else {
            next->frame.resume();
        }
        // The coroutine ran to its end or was abandoned, so those waiting for it are due. If it
        // merely suspended again, its waiters stay.
        if (!next->frame) {
            const auto woken = std::exchange(next->waiters, {});
            stack.insert(stack.end(), woken.rbegin(), woken.rend());
        }
    }
}

void AbandonSuspendedTasks() {
    // Set first, so that a Resume called from a destructor during the clean-up does nothing.
    s_coroutines->abandoned = true;
    while (!s_coroutines->live.empty()) {
        TaskState& state = *s_coroutines->live.back();
        // The waiters are suspended coroutines too, with their own entries in the live list.
        state.waiters.clear();
        Abandon(state);
    }
}

PromiseBase::PromiseBase(Waiter state)
    : m_state(std::move(state)), m_registration(s_coroutines->live.insert(s_coroutines->live.end(), m_state.get())) {}

PromiseBase::~PromiseBase() {
    s_coroutines->live.erase(m_registration);
    m_state->frame = nullptr;
}

}  // namespace Platform::Detail
