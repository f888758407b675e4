#include "support/HeapInUse.h"

#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QEL_SANITIZER_HEAP 1
#else
#include <malloc.h>
#endif

namespace Testing {

std::size_t HeapInUse() {
#ifdef QEL_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    // Small blocks from the arenas, and large ones mapped on their own.
    return heap.uordblks + heap.hblkhd;
#endif
}

}  // namespace Testing
