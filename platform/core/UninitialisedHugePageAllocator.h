#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "platform/core/PageHints.h"

namespace platform {

// Leaves the bytes a vector grows by as they are, for storage whose every new byte is written
// (or zeroed on purpose) right after it grows. Blocks of a huge page or more start at a huge
// page and ask for huge pages; their last part short of a huge page stays in small pages, so
// no more memory is touched than used.
template <class T>
struct UninitialisedHugePageAllocator : std::allocator<T> {
    T* allocate(std::size_t count) {
        if (count * sizeof(T) < kHugePageBytes) return std::allocator<T>::allocate(count);
        void* block = ::operator new (count * sizeof(T), std::align_val_t{kHugePageBytes});
        AdviseHugePages(block, count * sizeof(T));
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) {
        if (count * sizeof(T) < kHugePageBytes) return std::allocator<T>::deallocate(block, count);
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
