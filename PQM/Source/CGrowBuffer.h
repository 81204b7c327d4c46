#pragma once
// A growable array that owns its elements. Growing keeps the old values and
// zero-fills the new tail; it never shrinks.
#include <algorithm>
#include <cstdint>
#include <memory>

template <typename T>
class CGrowBuffer {
public:
    CGrowBuffer() = default;
    CGrowBuffer(const CGrowBuffer&) = delete;
    CGrowBuffer& operator=(const CGrowBuffer&) = delete;
    virtual ~CGrowBuffer() = default;

    // Makes room for i_size elements; nothing when it holds that many.
    void Grow(int64_t i_size)
    {
        if (i_size <= m_size)
            return;
        auto grown = std::make_unique<T[]>(size_t(i_size));
        std::copy_n(m_data.get(), size_t(m_size), grown.get());
        std::fill(grown.get() + m_size, grown.get() + i_size, T(0));
        m_data = std::move(grown);
        m_size = i_size;
    }

    T* Data() { return m_data.get(); }
    const T* Data() const { return m_data.get(); }
    int64_t Size() const { return m_size; }
    T& operator[](int64_t i_index) { return m_data[size_t(i_index)]; }
    const T& operator[](int64_t i_index) const { return m_data[size_t(i_index)]; }

private:
    std::unique_ptr<T[]> m_data;
    int64_t m_size = 0;
};
