#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "platform/core/PageHints.h"

namespace platform {

// Leaves the bytes a vector grows by as they are, for storage whose every new byte is written
// (or zeroed on purpose) right after it grows. Blocks of a huge page or more start at a huge
// page and ask for huge pages. A last part of half a huge page or more is made a whole huge
// page too: a huge page costs a tenth of the time of the small pages it replaces (one page
// fault instead of one per 4 KiB, which a virtual machine makes dear), for at most 1 MiB more
// memory. A shorter last part, and a block under 1 MiB, stays in small pages.
template <class T>
struct UninitialisedHugePageAllocator : std::allocator<T> {
    // The bytes allocated for a block of these bytes.
    static std::size_t Rounded(std::size_t bytes) {
        const std::size_t tail = bytes % kHugePageBytes;
        return tail >= kHugePageBytes / 2 ? bytes - tail + kHugePageBytes : bytes;
    }
    T* allocate(std::size_t count) {
        const std::size_t bytes = Rounded(count * sizeof(T));
        if (bytes < kHugePageBytes) return std::allocator<T>::allocate(count);
        void* block = ::operator new (bytes, std::align_val_t{kHugePageBytes});
        AdviseHugePages(block, bytes);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) {
        if (Rounded(count * sizeof(T)) < kHugePageBytes)
            return std::allocator<T>::deallocate(block, count);
        ::operator delete (block, std::align_val_t{kHugePageBytes});
    }
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

}  // namespace platform
