#pragma once

#include <cstddef>

namespace platform {

// Hints to the kernel about large buffers. Both are only hints: a failing madvise is ignored and
// leaves the memory as it was, which is always correct, only slower. MADV_POPULATE_WRITE needs
// Linux 5.14 and MADV_HUGEPAGE transparent huge pages; older or other kernels refuse them.

// The huge page size of x86-64 and of most arm64 kernels. Where huge pages are larger, fewer
// whole ones lie inside a block and fewer pages get the advice; nothing else changes.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages where whole huge pages lie inside the block: a large buffer written
// through then takes a few page faults instead of one per 4 KiB, and fewer TLB misses. Pages
// already in use may not follow.
void AdviseHugePages(void* block, std::size_t size);

// Maps the whole pages inside the block in one system call, for memory about to be written
// through: cheaper than a page fault per page.
void PrefaultForWriting(void* block, std::size_t size);

}  // namespace platform
