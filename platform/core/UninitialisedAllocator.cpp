/*
 * Rounds the block's start up and its end down to huge-page boundaries and advises the kernel on
 * what lies between, if anything does.
 */
#include "platform/core/UninitialisedAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

void AdviseHugePages(void* block, std::size_t size) {
    constexpr uintptr_t kHugePage = kHugePageBytes;
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace platform
