#include "bench/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>

// glibc's own allocator, which the counting replacements below hand on to.
// NOLINTBEGIN(bugprone-reserved-identifier): the names are glibc's.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

std::atomic<size_t> live{0};
std::atomic<size_t> peak{0};

// Counts usable sizes: what the allocator really holds for the caller.
void* Counted(void* pointer) {
    if (pointer == nullptr) return nullptr;
    const size_t now = live += malloc_usable_size(pointer);
    size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return pointer;
}

void Uncount(void* pointer) {
    if (pointer != nullptr) live -= malloc_usable_size(pointer);
}

}  // namespace

namespace heap {

size_t Live() { return live; }
size_t Peak() { return peak; }
void ResetPeak() { peak = live.load(); }

}  // namespace heap

extern "C" {

void* malloc(size_t size) { return Counted(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }

void* realloc(void* pointer, size_t size) {
    // The old block's size is gone once realloc returns; a failed realloc keeps it.
    const size_t old = pointer != nullptr ? malloc_usable_size(pointer) : 0;
    void* moved = __libc_realloc(pointer, size);
    if (moved == nullptr && size != 0) return nullptr;
    live -= old;
    return Counted(moved);
}

void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) {
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void* pointer) {
    Uncount(pointer);
    __libc_free(pointer);
}

}  // extern "C"
