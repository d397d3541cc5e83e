// Vectors whose elements start uninitialised, for the large arrays of a run
// that its code writes whole before reading them: resize and the size
// constructor leave the new elements as they are, so no time goes into
// zeros that are overwritten at once.  Arrays of several megabytes are
// given on 2 MiB pages where the system allows it (Linux's transparent huge
// pages, "madvise" mode): a run's fresh columns then fault in 512 times
// fewer pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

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

    static constexpr std::size_t kLargePage = std::size_t{2} << 20;
    static constexpr std::size_t kLarge = 2 * kLargePage; // from here on, on large pages

    T* allocate(std::size_t n) {
        if (n > (static_cast<std::size_t>(PTRDIFF_MAX) - kLargePage) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            return std::allocator<T>::allocate(n);
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* p = std::aligned_alloc(kLargePage, rounded);
        if (p == nullptr)
            throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE); // only advice: without it, ordinary pages
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kLarge)
            std::allocator<T>::deallocate(p, n);
        else
            std::free(p);
    }
};
template <typename T, typename U>
bool operator==(const FillLaterAllocator<T>&, const FillLaterAllocator<U>&) noexcept {
    return true;
}
template <typename T> using FillLaterVector = std::vector<T, FillLaterAllocator<T>>;

// Leaves the pages of a large array small, for an array that many threads
// write for the first time at once: here 15 threads fault in 64 MB of small
// pages in about 6 ms and of large ones in 8 to 27 (one thread: 30 against
// 2 to 175, most often under 30).  Called before the first writes; pages
// written already stay as they are.
template <typename T> void KeepSmallPages(FillLaterVector<T>& v) {
    using A = FillLaterAllocator<T>;
    const std::size_t bytes = v.capacity() * sizeof(T);
    if (bytes >= A::kLarge)
        ::madvise(v.data(), (bytes + A::kLargePage - 1) / A::kLargePage * A::kLargePage,
                  MADV_NOHUGEPAGE);
}

} // namespace orv
