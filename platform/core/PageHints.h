#pragma once

#include <cstddef>

namespace platform {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages where whole 2 MiB pages lie inside the block: a large buffer written
// through then takes a few page faults instead of one per 4 KiB, and fewer TLB misses. Only a
// hint, which pages already in use may not follow.
void AdviseHugePages(void* block, std::size_t size);

// Maps the whole pages inside the block in one system call, for memory about to be written
// through: cheaper than a page fault per page. Only a hint.
void PrefaultForWriting(void* block, std::size_t size);

}  // namespace platform
