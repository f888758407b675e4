#pragma once

#include <stdexcept>
#include <string>

#include "platform/base/RunLocal.h"

namespace QelEngine {

/// How the lower floors reach what GameManager owns: one non-owning slot for each type, which the hub fills when it is
/// created and empties when it is destroyed. Main thread only.
class Hub {
public:
    /// Null without a hub.
    template <class T>
    static T* Get() {
        return *s_slot<T>;
    }

    /// For an operation that cannot work without a hub; the error names it.
    template <class T>
    static T& Require(const char* operation) {
        if (T* thing = Get<T>()) return *thing;
        throw std::logic_error(std::string(operation) + " needs a GameManager, and none exists");
    }

    template <class T>
    static void Set(T* thing) {
        s_slot<T> = thing;
    }

private:
    template <class T>
    static inline RunLocal<T*> s_slot;
};

}  // namespace QelEngine
