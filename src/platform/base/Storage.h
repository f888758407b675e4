#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace Platform {

/// Makes room in a vector for at least `count` items and leaves its items as they are. Room that must grow at least
/// doubles, so that a buffer refilled to slowly rising sizes moves to new memory a few times, not at each new size.
template <class T>
void ReserveGrowing(std::vector<T>& buffer, std::size_t count) {
    if (count > buffer.capacity()) buffer.reserve(std::max(count, 2 * buffer.capacity()));
}

/// Replaces the items of a vector by copies of the values, its room growing as ReserveGrowing makes it.
template <class T, class Values>
void AssignGrowing(std::vector<T>& buffer, const Values& values) {
    if (std::size(values) > buffer.capacity()) {
        // Nothing of the old items is kept, so nothing is moved to the new memory.
        buffer.clear();
        ReserveGrowing(buffer, std::size(values));
    }
    buffer.assign(std::begin(values), std::end(values));
}

}  // namespace Platform
