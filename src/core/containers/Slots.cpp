#include "core/containers/Slots.h"

#include <stdexcept>

#include <fmt/core.h>

void QelEngine::Detail::ThrowOutsideBuffer(int index, std::size_t capacity) {
    throw std::out_of_range(fmt::format("index {} lies outside a buffer of {} slots", index, capacity));
}
