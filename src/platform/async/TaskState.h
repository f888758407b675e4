#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/base/Object.h"

// The machinery under Task. Only awaitables need it.
namespace Platform::Detail {

struct TaskState;
using Waiter = std::shared_ptr<TaskState>;

/// What a task's handles, its coroutine and its waiters share. It does not own the coroutine frame.
struct TaskState {
    ~TaskState();

    void Fail(std::exception_ptr failure);
    void RethrowFailure();

    bool done = false;
    bool observed = false;
    bool cancelled = false;
    std::exception_ptr exception;
    std::vector<Waiter> waiters;
    std::coroutine_handle<> frame;  // Null without a coroutine, and once it has ended.
    LifeWatch owner;
};

template <class T>
struct TaskStateOf : TaskState {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

/// Lets the waiters go on, then those who waited for them, in a loop: a chain of any length needs no stack.
void Resume(std::vector<Waiter> waiters);

/// Frees the coroutines that are still suspended. None is resumed for the rest of the run.
void AbandonSuspendedTasks();

class PromiseBase {
public:
    PromiseBase(const PromiseBase&) = delete;

    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { m_state->Fail(std::current_exception()); }

    const Waiter& state() const { return m_state; }

protected:
    explicit PromiseBase(Waiter state);
    ~PromiseBase();

    template <class T>
    void EndWith(T& owner) {
        m_state->owner = owner.Watch();
        if constexpr (std::derived_from<T, Object>) m_ownerMemory = const_cast<std::remove_const_t<T>*>(&owner);
    }

private:
    Waiter m_state;
    Ref<Object> m_ownerMemory;
    std::list<TaskState*>::iterator m_registration;
};

}  // namespace Platform::Detail
