#pragma once
// An array that only grows: holds the array and its size in elements and
// frees the array with itself. The pictures keep their bytes in one, the
// drum detector its captured audio, rings and pattern.
#include "Platform/ZeroedBlocks.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
class CGrowBuffer
{
    // The elements live in zeroed system memory, never constructed.
    static_assert(std::is_trivial_v<T>);

public:
    CGrowBuffer() = default;
    CGrowBuffer(const CGrowBuffer&) = delete;
    CGrowBuffer& operator=(const CGrowBuffer&) = delete;
    virtual ~CGrowBuffer() { DisposeZeroedBlock(m_data); }

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    uint64_t Size() const { return m_size; }
    T& operator[](uint64_t i_index) { return m_data[i_index]; }
    const T& operator[](uint64_t i_index) const { return m_data[i_index]; }

    // Makes the array i_size elements long when it is shorter: the old
    // elements are kept at its start and the rest zeroed. A shorter request
    // keeps the array as it is.
    void Grow(uint64_t i_size)
    {
        if (i_size <= m_size)
            return;
        T* grown = static_cast<T*>(NewZeroedBlock(i_size, sizeof(T)));
        if (m_data != nullptr)
            std::memcpy(grown, m_data, m_size * sizeof(T));
        DisposeZeroedBlock(m_data);
        m_data = grown;
        m_size = i_size;
    }

private:
    T* m_data = nullptr;
    uint64_t m_size = 0;
};
