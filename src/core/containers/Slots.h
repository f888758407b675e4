#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>

// What the containers share.
namespace QelEngine::Detail {

/// Pointers and their like can be null; plain values never are.
template <class T>
bool IsNull(const T& value) {
    if constexpr (std::convertible_to<std::nullptr_t, T> && std::constructible_from<bool, T>) {
        return !value;
    } else {
        return false;
    }
}

[[noreturn]] void ThrowOutsideBuffer(int index, std::size_t capacity);

/// The capacity after a full one: twice as many slots and at least `fewest`, but never more than an int counts. A
/// capacity that an int cannot double throws, as an index beyond it would.
int GrownCapacity(int capacity, int fewest);

template <class Vector>
decltype(auto) SlotAt(Vector& slots, int index) {
    if (static_cast<std::size_t>(index) >= slots.size()) ThrowOutsideBuffer(index, slots.size());
    return slots[index];
}

/// A stable bubble sort whose passes end where the last one made its last swap. Answers whether anything moved.
template <class Iterator, class Compare>
bool BoundedBubbleSort(Iterator items, int count, Compare&& compare) {
    bool moved = false;
    for (int bound = count - 1; bound > 0;) {
        int lastSwap = 0;
        for (int i = 0; i < bound; ++i) {
            if (compare(items[i + 1], items[i]) < 0) {
                std::iter_swap(items + i, items + i + 1);
                moved = true;
                lastSwap = i;
            }
        }
        bound = lastSwap;
    }
    return moved;
}

/// A stable bubble sort in full passes, for a comparison that takes a parameter. Answers whether anything moved.
template <class Iterator, class Compare, class Param>
bool FullBubbleSort(Iterator items, int count, Compare&& compare, const Param& param) {
    bool moved = false;
    for (bool swapped = true; swapped; moved |= swapped) {
        swapped = false;
        for (int i = 1; i < count; ++i) {
            if (compare(items[i - 1], items[i], param) > 0) {
                std::iter_swap(items + i - 1, items + i);
                swapped = true;
            }
        }
    }
    return moved;
}

}  // namespace QelEngine::Detail
