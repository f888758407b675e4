#pragma once

#include <cstddef>

namespace Testing {

/// The bytes that the program's live allocations hold now, on every thread together. Under a sanitizer it asks the
/// sanitizer's allocator, which stands in for the C library's.
std::size_t HeapInUse();

/// Counts the allocations of every thread while it lives, through the hooks of a sanitizer's allocator; without one
/// there is nothing to count with, and `Possible` says so. One at a time.
class AllocationCounter {
public:
    static bool Possible();

    AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    ~AllocationCounter();

    long count() const;
};

}  // namespace Testing
