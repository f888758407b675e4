/*
 * Defines the list in which loaded objects travel and picks objects out of it by type, keeping
 * their order.
 */
#pragma once

#include <vector>

#include "platform/base/Object.h"

namespace Platform {

using Objects = std::vector<Ref<Object>>;

/// The first that is a T, or null.
template <class T>
Ref<T> FirstOf(const Objects& objects) {
    for (const Ref<Object>& object : objects) {
        if (Ref<T> match = object.As<T>()) return match;
    }
    return nullptr;
}

// Empty when nothing matches; the list itself is left unchanged, as matches are further Refs.
template <class T>
std::vector<Ref<T>> AllOf(const Objects& objects) {
    std::vector<Ref<T>> matches;
    for (const Ref<Object>& object : objects) {
        if (Ref<T> match = object.As<T>()) matches.push_back(std::move(match));
    }
    return matches;
}

}  // namespace Platform
