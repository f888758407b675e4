#include "support/HeapMeter.h"

#include <atomic>

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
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

namespace {

std::atomic<bool> s_counting{false};
std::atomic<long> s_allocations{0};

#ifdef QEL_SANITIZER_HEAP
void CountAllocation(const volatile void*, std::size_t) {
    if (s_counting.load(std::memory_order_relaxed)) s_allocations.fetch_add(1, std::memory_order_relaxed);
}

void IgnoreFree(const volatile void*) {}
#endif

}  // namespace

bool AllocationCounter::Possible() {
#ifdef QEL_SANITIZER_HEAP
    // Hooks cannot be taken out again, so they are put in once and counted through a switch.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) == 1;
    return installed;
#else
    return false;
#endif
}

AllocationCounter::AllocationCounter() {
    Possible();
    s_allocations = 0;
    s_counting = true;
}

AllocationCounter::~AllocationCounter() {
    s_counting = false;
}

long AllocationCounter::count() const {
    return s_allocations.load();
}

}  // namespace Testing
