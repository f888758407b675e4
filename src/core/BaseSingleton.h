#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "platform/base/Mortal.h"

namespace QelEngine::Base {

/// Base of the singletons that live in the hub under a key. A subclass offers its own accessor:
///
///     static std::shared_ptr<Shop> Instance() { return GetInstance<Shop>("Shop"); }
class BaseSingleton : public Platform::Mortal {
public:
    virtual ~BaseSingleton() = default;

    /// Called when the hub is destroyed.
    virtual void Dispose() = 0;

protected:
    /// Called once, right after GetInstance has created the object.
    virtual void Init() = 0;

    /// The object under the key, created on first use. Null without a hub, and when the key holds another type.
    template <std::derived_from<BaseSingleton> T>
    static std::shared_ptr<T> GetInstance(const std::string& key) {
        return std::dynamic_pointer_cast<T>(FindOrCreate(key, []() -> Shared { return std::make_shared<T>(); }));
    }

private:
    using Shared = std::shared_ptr<BaseSingleton>;

    static Shared FindOrCreate(const std::string& key, Shared (*create)());
};

}  // namespace QelEngine::Base
