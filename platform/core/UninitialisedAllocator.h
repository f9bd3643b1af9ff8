#pragma once

#include <memory>
#include <utility>

namespace platform {

// Leaves the bytes a vector grows by as they are, for storage whose every new byte is written
// (or zeroed on purpose) right after it grows.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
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
