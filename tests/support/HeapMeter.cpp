#include "support/HeapMeter.h"

#include <atomic>
#include <cerrno>
#include <stdexcept>

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QEL_SANITIZER_HEAP 1
#else
#include <malloc.h>
#endif

namespace Testing {
namespace {

std::atomic<bool> s_counting{false};
std::atomic<long> s_allocations{0};

void CountAllocation() {
    if (s_counting.load(std::memory_order_relaxed)) s_allocations.fetch_add(1, std::memory_order_relaxed);
}

#ifdef QEL_SANITIZER_HEAP
void OnAllocation(const volatile void*, std::size_t) {
    CountAllocation();
}

void IgnoreFree(const volatile void*) {}
#endif

}  // namespace

std::size_t HeapInUse() {
#ifdef QEL_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    // Small blocks from the arenas, and large ones mapped on their own.
    return heap.uordblks + heap.hblkhd;
#endif
}

AllocationCounter::AllocationCounter() {
#ifdef QEL_SANITIZER_HEAP
    // Hooks cannot be taken out again, so they are put in once and counted through a switch.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnAllocation, IgnoreFree) == 1;
    if (!hooked) throw std::runtime_error("the sanitizer's allocator takes no more hooks, so nothing can be counted");
#endif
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

#ifndef QEL_SANITIZER_HEAP
// Without a sanitizer, the program defines the allocation functions itself: they count, and hand the work to the C
// library's allocator under the names that it also exports. Every library of the process, the C++ runtime's `new`
// included, calls these. Freeing stays the C library's, whose blocks these all are.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Testing::CountAllocation();
    void* made = __libc_memalign(alignment, size);
    if (!made) return ENOMEM;
    *block = made;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    Testing::CountAllocation();
    return __libc_pvalloc(size);
}
}
// NOLINTEND(bugprone-reserved-identifier)
#endif
