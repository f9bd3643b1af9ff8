#include "platform/core/PageHints.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The pages of pageBytes that lie wholly inside the block, if any, get the advice.
void Advise(void* block, std::size_t size, uintptr_t pageBytes, int advice) {
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (start + pageBytes - 1) & ~(pageBytes - 1);
    const uintptr_t end = (start + size) & ~(pageBytes - 1);
    if (begin < end) madvise(static_cast<char*>(block) + (begin - start), end - begin, advice);
}

}  // namespace

void AdviseHugePages(void* block, std::size_t size) {
    Advise(block, size, kHugePageBytes, MADV_HUGEPAGE);
}

void PrefaultForWriting(void* block, std::size_t size) {
    static const auto pageBytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    Advise(block, size, pageBytes, MADV_POPULATE_WRITE);
}

}  // namespace platform
