#pragma once

#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Platform {

/// Why something that may fail did, in words that name the thing. Converts to any Result.
struct Failure {
    std::string message;
};

/// A failure thrown. It keeps its whole message, where what() ends at the first NUL byte that a name from outside may
/// hold.
class FailureError : public std::runtime_error {
public:
    explicit FailureError(std::string message) : std::runtime_error(message), m_message(std::move(message)) {}
    const std::string& message() const noexcept { return m_message; }

private:
    std::string m_message;
};

/// The whole message of an exception.
inline std::string MessageOf(const std::exception& error) {
    const auto* failure = dynamic_cast<const FailureError*>(&error);
    return failure ? failure->message() : error.what();
}

/// A value, or the cause of its absence. Reading the value of a failed result throws that cause.
template <class T = void>
class Result;

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    explicit operator bool() const { return !m_failure; }

    /// Empty on success.
    std::string error() const { return m_failure ? m_failure->message : std::string(); }
    /// For handing the cause on: `if (!read) return read.failure();`
    Failure failure() const { return {error()}; }

    void ThrowIfFailed() const {
        if (m_failure) throw FailureError(m_failure->message);
    }

private:
    std::optional<Failure> m_failure;
};

template <class T>
class [[nodiscard]] Result : private Result<void> {
public:
    template <class U = T>
        requires std::convertible_to<U, T>
    Result(U&& value) : m_value(std::forward<U>(value)) {}
    Result(Failure failure) : Result<void>(std::move(failure)) {}

    using Result<void>::operator bool;
    using Result<void>::error;
    using Result<void>::failure;

    T& operator*() & { return ThrowIfFailed(), *m_value; }
    const T& operator*() const& { return ThrowIfFailed(), *m_value; }
    T operator*() && { return ThrowIfFailed(), std::move(*m_value); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

private:
    std::optional<T> m_value;
};

}  // namespace Platform
