#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace platform {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages where whole 2 MiB pages lie inside the block: a large buffer written
// through then takes a few page faults instead of one per 4 KiB, and fewer TLB misses. Only a
// hint, which pages already in use may not follow.
void AdviseHugePages(void* block, std::size_t size);

// Leaves the bytes a vector grows by as they are, for storage whose every new byte is written
// (or zeroed on purpose) right after it grows. Blocks of a huge page or more start at a huge
// page and ask for huge pages; their last part short of a huge page stays in small pages, so
// no more memory is touched than used.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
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
