// Vectors whose elements start uninitialised, for the large arrays of a run
// that its code writes whole before reading them: resize and the size
// constructor leave the new elements as they are, so no time goes into
// zeros that are overwritten at once.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace orv {

// An allocator whose value-initialising construct leaves the element
// uninitialised; every other construct is std::allocator's.
template <typename T> struct FillLaterAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = FillLaterAllocator<U>; };
    FillLaterAllocator() = default;
    template <typename U> FillLaterAllocator(const FillLaterAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <typename T> using FillLaterVector = std::vector<T, FillLaterAllocator<T>>;

} // namespace orv
