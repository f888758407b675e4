#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/base/RunLocal.h"
#include "platform/base/Text.h"

namespace Mosk::Framework {

/// Base of a class with one instance, made on first use and kept for the run. Main thread only.
///
///     class Wallet : public Singleton<Wallet> {
///         friend Singleton;
///         Wallet() = default;
///     };
template <class T>
class Singleton {
public:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    /// Throws unless T has a parameterless constructor that is not public and that this base may call.
    static T* Instance() {
        if (!*s_instance) s_instance = Create();
        return s_instance->get();
    }

private:
    static std::unique_ptr<T> Create() {
        if constexpr (!std::is_default_constructible_v<T> && requires { new T(); }) {
            return std::unique_ptr<T>(new T());
        } else {
            throw std::logic_error("Non Public Constructor Not Fount in " + Platform::TypeName(typeid(T)));
        }
    }

    static inline RunLocal<std::unique_ptr<T>> s_instance;
};

}  // namespace Mosk::Framework
