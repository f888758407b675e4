/*
 * Backs the templates in Slots.h with the growth arithmetic and the one exception that
 * out-of-range indices end in.
 */
#include "core/containers/Slots.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <fmt/core.h>

void QelEngine::Detail::ThrowOutsideBuffer(int index, std::size_t capacity) {
    throw std::out_of_range(fmt::format("index {} lies outside a buffer of {} slots", index, capacity));
}

int QelEngine::Detail::GrownCapacity(int capacity, int fewest) {
    constexpr int kMostSlots = std::numeric_limits<int>::max();
    if (capacity >= kMostSlots) ThrowOutsideBuffer(kMostSlots, static_cast<std::size_t>(capacity));
    // In 64 bits 1500000000 doubles to 3000000000 without overflow; the clamp then cuts it to
    // 2147483647.
    const std::int64_t doubled = 2 * static_cast<std::int64_t>(std::max(capacity, 0));
    return static_cast<int>(std::clamp<std::int64_t>(doubled, fewest, kMostSlots));
}
