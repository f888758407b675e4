#pragma once

#include <stdexcept>
#include <string>

namespace Mosk::Framework::Detail {

/// What the argument of that name points to. Throws std::invalid_argument when it is null.
template <class Pointer>
auto& Required(const Pointer& argument, const char* name) {
    if (!argument) throw std::invalid_argument(std::string(name) + " must not be null");
    return *argument;
}

}  // namespace Mosk::Framework::Detail
