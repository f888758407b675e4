#pragma once

#include <cstddef>

namespace Testing {

/// The bytes that the program's live allocations hold now, on every thread together. Under a sanitizer it asks the
/// sanitizer's allocator, which stands in for the C library's.
std::size_t HeapInUse();

/// Counts the calls into the heap's allocator (malloc and all its kin, and so every `new`) on every thread while it
/// lives, in any build: through the hooks of a sanitizer's allocator, or else through allocation functions of the
/// program's own that stand in front of the C library's. One at a time.
class AllocationCounter {
public:
    AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    ~AllocationCounter();

    long count() const;
};

}  // namespace Testing
