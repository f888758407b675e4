#pragma once

#include <string>

#include "platform/async/Task.h"
#include "platform/base/Result.h"

namespace Platform {

/// A piece of a package's work that can be watched while it runs.
class Operation : public Object {
public:
    /// Follows work that is already under way. An exception of the work becomes the operation's error.
    static Ref<Operation> Of(Task<Result<>> work);

    /// Ends when the operation has, successfully or not.
    Task<> task() const { return m_end.task(); }
    bool done() const { return task().done(); }
    bool succeeded() const { return done() && m_outcome; }
    /// Empty unless it has failed.
    std::string error() const { return m_outcome.error(); }

    /// From 0 to 1.
    virtual float progress() const { return done() ? 1 : 0; }

protected:
    /// Keeps the operation alive until the work is done, and then ends it.
    Task<> Follow(Task<Result<>> work);

private:
    CompletionSource<> m_end;
    Result<> m_outcome;
};

/// An operation that produces something.
template <class T>
class OperationOf final : public Operation {
public:
    explicit OperationOf(Task<Result<T>> work) { Follow(Keep(std::move(work))); }

    /// Empty until the operation has succeeded.
    const T& result() const { return m_result; }

private:
    Task<Result<>> Keep(Task<Result<T>> work) {
        Result<T> outcome = co_await work;
        if (!outcome) co_return outcome.failure();
        m_result = *std::move(outcome);
        co_return {};
    }

    T m_result{};
};

}  // namespace Platform
