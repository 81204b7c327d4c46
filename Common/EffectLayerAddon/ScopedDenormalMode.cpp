/*
 * Saves the calling thread's SSE control register, adds the flush bits and puts the saved value
 * back on destruction.
 */
#include "Common/EffectLayerAddon/ScopedDenormalMode.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

ScopedDenormalMode::ScopedDenormalMode()
{
#if defined(__SSE__)
    m_saved = _mm_getcsr();
    // The OR leaves the caller's rounding mode and exception masks as they were.
    _mm_setcsr(m_saved | c_flushBits);
#endif
}

ScopedDenormalMode::~ScopedDenormalMode()
{
#if defined(__SSE__)
    _mm_setcsr(m_saved);
#endif
}

uint32_t ScopedDenormalMode::CurrentMode()
{
#if defined(__SSE__)
    return _mm_getcsr();
#else
    return 0;
#endif
}
