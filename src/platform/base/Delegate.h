#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/base/Mortal.h"

namespace Platform {

template <class Signature>
class Delegate;

/// A callback that can be compared, and so taken off a list again.
///
///     Delegate<void(float)> a{this, &Hero::OnTick};        // equal to every other binding of that member and object
///     Delegate<void(float)> b = [](float) { ... };         // equal to its own copies
///     Delegate<void(float)> c{this, [this](float) { ... }};  // a lambda that ends with its owner
///
/// A delegate never owns its target. When the target is a Mortal, the delegate turns empty once the target has ended.
/// Calling an empty delegate does nothing, or throws when a result is due.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class F>
        requires(!std::same_as<F, Delegate> && std::is_invocable_r_v<R, F&, Args...>)
    Delegate(F callable) {
        if constexpr (std::convertible_to<F, Function>) {
            BindFunction(callable);
        } else {
            m_closure = std::make_shared<F>(std::move(callable));
            m_target = m_closure.get();
            m_call = [](const Delegate& self, Args... args) -> R {
                const auto held = self.m_closure;  // The call may overwrite the delegate that runs it.
                return static_cast<R>(std::invoke(*static_cast<F*>(held.get()), std::forward<Args>(args)...));
            };
        }
    }

    template <class T, class Method>
        requires(std::is_member_function_pointer_v<Method> && std::is_invocable_r_v<R, Method, T*, Args...>)
    Delegate(T* target, Method method) : m_target(const_cast<std::remove_const_t<T>*>(target)) {
        if constexpr (std::derived_from<T, Mortal>) m_life = target->Watch();
        StoreCode(method);
        m_call = [](const Delegate& self, Args... args) -> R {
            return static_cast<R>(
                std::invoke(self.Code<Method>(), static_cast<T*>(self.m_target), std::forward<Args>(args)...));
        };
    }

    template <class F>
        requires(!std::is_member_function_pointer_v<F> && std::is_invocable_r_v<R, F&, Args...>)
    Delegate(const Mortal* owner, F callable) : Delegate(std::move(callable)) {
        m_life = owner->Watch();
    }

    explicit operator bool() const { return m_call && !m_life.ended(); }

    R operator()(Args... args) const {
        if (*this) return m_call(*this, std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>) throw std::bad_function_call();
    }

    /// An ended target never equals a new one that came to stand at its address.
    bool operator==(const Delegate& other) const {
        return m_target == other.m_target && m_code == other.m_code && m_life.ended() == other.m_life.ended();
    }

    /// The bound object or lambda; null for a plain function. For diagnosis.
    const void* target() const { return m_target; }
    /// Tells one bound function from another. For diagnosis.
    const void* function() const {
        const auto* code = Code<const void*>();
        return code ? code : reinterpret_cast<const void*>(m_call);
    }

private:
    using Function = R (*)(Args...);

    void BindFunction(Function function) {
        if (!function) return;
        StoreCode(function);
        m_call = [](const Delegate& self, Args... args) -> R {
            return self.Code<Function>()(std::forward<Args>(args)...);
        };
    }

    template <class Pointer>
    void StoreCode(Pointer pointer) {
        static_assert(sizeof pointer <= sizeof m_code);
        std::memcpy(m_code.data(), static_cast<const void*>(&pointer), sizeof pointer);
    }

    template <class Pointer>
    Pointer Code() const {
        Pointer pointer;
        std::memcpy(static_cast<void*>(&pointer), m_code.data(), sizeof pointer);
        return pointer;
    }

    R (*m_call)(const Delegate&, Args...) = nullptr;
    void* m_target = nullptr;
    std::array<std::byte, 2 * sizeof(void*)> m_code{};
    std::shared_ptr<void> m_closure;
    LifeWatch m_life;
};

using Action = Delegate<void()>;

}  // namespace Platform

using Platform::Delegate;
