#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/TaskState.h"

namespace Platform {

template <class T>
class CompletionSource;

namespace Detail {
template <class T>
class Promise;
}

/// The result of a coroutine or of a CompletionSource. The coroutine starts at once; its task may be copied, awaited
/// many times or dropped. An exception reaches whoever awaits it, or else the console. Main thread only.
///
/// A coroutine takes its parameters by value, and a lambda coroutine captures nothing. A member coroutine of a Mortal
/// ends with its object: when the object is gone by the time it would be resumed, its locals are destroyed instead
/// (so their destructors must not touch the object) and its task ends cancelled. Any other member coroutine keeps its
/// object alive itself. Coroutines still suspended when the run ends are freed.
template <class T = void>
class Task {
public:
    using promise_type = Detail::Promise<T>;

    /// No task: it tests false and counts as done.
    Task() = default;

    explicit operator bool() const { return m_state != nullptr; }
    bool done() const { return !m_state || m_state->done; }
    /// Ended by any exception, cancellation included.
    bool failed() const { return m_state && m_state->exception; }
    bool cancelled() const { return m_state && m_state->cancelled; }

    /// The value of a task that is done, or its exception. A value that cannot be copied can be taken once.
    T Get() const {
        if (!m_state || !m_state->done) throw std::logic_error("the task has no result yet");
        m_state->RethrowFailure();
        if constexpr (std::is_void_v<T>) {
            return;
        } else if constexpr (std::copy_constructible<T>) {
            return *m_state->value;
        } else {
            return std::move(*m_state->value);
        }
    }

    auto operator co_await() const& { return Awaiter{*this}; }
    auto operator co_await() && { return Awaiter{std::move(*this)}; }

private:
    friend class Detail::Promise<T>;
    friend class CompletionSource<T>;

    struct Awaiter {
        bool await_ready() const { return task.done(); }

        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> awaiting) const {
            task.m_state->waiters.push_back(awaiting.promise().state());
        }

        T await_resume() const {
            if constexpr (!std::is_void_v<T>) {
                // Nobody else can ask for the value, so it need not be copied.
                if (task.m_state.use_count() == 1 && !task.failed()) return std::move(*task.m_state->value);
            }
            return task.Get();
        }

        Task task;
    };

    explicit Task(std::shared_ptr<Detail::TaskStateOf<T>> state) : m_state(std::move(state)) {}

    std::shared_ptr<Detail::TaskStateOf<T>> m_state;
};

/// Ends a task by hand. The first outcome counts, and the waiters go on inside the call that sets it. Copies share
/// the task.
template <class T = void>
class CompletionSource {
public:
    Task<T> task() const { return Task<T>(m_state); }

    template <class... Value>
    void SetResult(Value&&... value) const& {
        CompletionSource(*this).SetResult(std::forward<Value>(value)...);
    }

    /// Uses the source up, so that a single waiter gets the value without a copy.
    template <class... Value>
    void SetResult(Value&&... value) && {
        if (m_state->done) return;
        m_state->value.emplace(std::forward<Value>(value)...);
        m_state->done = true;
        auto waiters = std::exchange(m_state->waiters, {});
        m_state.reset();
        Detail::Resume(std::move(waiters));
    }

    void SetException(std::exception_ptr exception) const {
        if (m_state->done) return;
        m_state->Fail(std::move(exception));
        Detail::Resume(std::exchange(m_state->waiters, {}));
    }

private:
    std::shared_ptr<Detail::TaskStateOf<T>> m_state = std::make_shared<Detail::TaskStateOf<T>>();
};

Task<> CompletedTask();

template <class T>
Task<T> CompletedTask(T value) {
    co_return value;
}

/// Ends when all have ended, with the exception of the first in the list that failed.
Task<> WhenAll(std::vector<Task<>> tasks);

namespace Detail {

template <class T>
class Returning : public PromiseBase {
public:
    template <class Value = T>
    void return_value(Value&& value) {
        static_cast<TaskStateOf<T>&>(*state()).value.emplace(std::forward<Value>(value));
        state()->done = true;
    }

protected:
    using PromiseBase::PromiseBase;
};

template <>
class Returning<void> : public PromiseBase {
public:
    void return_void() { state()->done = true; }

protected:
    using PromiseBase::PromiseBase;
};

template <class T>
class Promise : public Returning<T> {
public:
    Promise() : Returning<T>(std::make_shared<TaskStateOf<T>>()) {}

    /// Chosen for a member coroutine of a Mortal: the compiler passes the object first.
    template <std::derived_from<Mortal> Owner, class... Parameters>
    explicit Promise(Owner& owner, Parameters&...) : Promise() {
        this->EndWith(owner);
    }

    Task<T> get_return_object() {
        this->state()->frame = std::coroutine_handle<Promise>::from_promise(*this);
        return Task<T>(std::static_pointer_cast<TaskStateOf<T>>(this->state()));
    }
};

}  // namespace Detail
}  // namespace Platform

using Platform::Task;
