#pragma once

#include <cstddef>

namespace Testing {

/// The bytes that the program's live allocations hold now, on every thread together. Under a sanitizer it asks the
/// sanitizer's allocator, which stands in for the C library's.
std::size_t HeapInUse();

}  // namespace Testing
