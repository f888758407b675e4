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

/// Replaces the items of a vector by copies of the values, its room growing as ReserveGrowing makes it. When the room
/// must grow and a copy or the reserve throws, the buffer keeps its old items. When the values fit in the room there
/// is, the items are copied over the old ones as std::vector::assign does: a copy that throws leaves the buffer valid,
/// its items unspecified.
template <class T, class Values>
void AssignGrowing(std::vector<T>& buffer, const Values& values) {
    if (std::size(values) > buffer.capacity()) {
        // Nothing of the old items is kept, so nothing is moved to the new memory.
        std::vector<T> grown;
        grown.reserve(std::max(std::size(values), 2 * buffer.capacity()));
        grown.assign(std::begin(values), std::end(values));
        buffer.swap(grown);
        return;
    }
    buffer.assign(std::begin(values), std::end(values));
}

}  // namespace Platform
