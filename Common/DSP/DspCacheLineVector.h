#pragma once
// Vectors whose storage starts on a 64-byte cache line. A loop that reads a
// table in whole 32-byte vectors (a kernel's taps, padded to a multiple of
// four) then never has one straddle two lines, which costs the load unit a
// second access. A plain allocation is only sure of 16 bytes (a large one
// usually lands 16 bytes into a page), so half such loads would straddle.
#include <cstddef>
#include <new>
#include <vector>

constexpr std::size_t c_dspCacheLine = 64;

template <class T>
struct SDspCacheLineAllocator {
    typedef T value_type;

    SDspCacheLineAllocator() = default;
    template <class U>
    SDspCacheLineAllocator(const SDspCacheLineAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t i_count)
    {
        return static_cast<T*>(::operator new(i_count * sizeof(T), std::align_val_t(c_dspCacheLine)));
    }
    void deallocate(T* i_p, std::size_t) noexcept { ::operator delete(i_p, std::align_val_t(c_dspCacheLine)); }

    template <class U>
    bool operator==(const SDspCacheLineAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using TDspCacheLineVector = std::vector<T, SDspCacheLineAllocator<T>>;
