#pragma once
// Flush-to-zero and denormals-are-zero for one scope: the SSE control
// register is ORed with 0x8040 on entry and put back exactly as it was on
// every way out, exceptions included. Writing the register stalls the
// pipeline, so when the caller already runs with both bits set (as many
// hosts do) it is only read.
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ZOVUD_HAS_MXCSR 1
#endif

class CDenormalScope {
public:
    static constexpr uint32_t c_flushBits = 0x8040;

    CDenormalScope()
    {
#ifdef ZOVUD_HAS_MXCSR
        m_saved = _mm_getcsr();
        m_changed = (m_saved & c_flushBits) != c_flushBits;
        if (m_changed)
            _mm_setcsr(m_saved | c_flushBits);
#endif
    }
    ~CDenormalScope()
    {
#ifdef ZOVUD_HAS_MXCSR
        if (m_changed)
            _mm_setcsr(m_saved);
#endif
    }
    CDenormalScope(const CDenormalScope&) = delete;
    CDenormalScope& operator=(const CDenormalScope&) = delete;

    // The register as found (0 where the processor has none).
    uint32_t Saved() const { return m_saved; }

private:
    uint32_t m_saved = 0;
    bool m_changed = false;
};
