#pragma once
// Sets the processor's flush-to-zero and denormals-are-zero bits (MXCSR 0x8040)
// for a scope and restores the whole previous register when the scope ends,
// also when it ends by an exception. Elsewhere than on x86 it does nothing.
#include <cstdint>

class ScopedDenormalMode {
public:
    static constexpr uint32_t c_flushBits = 0x8040u;

    ScopedDenormalMode();
    ~ScopedDenormalMode();
    ScopedDenormalMode(const ScopedDenormalMode&) = delete;
    ScopedDenormalMode& operator=(const ScopedDenormalMode&) = delete;

    // The register as it is now (0 where there is none).
    static uint32_t CurrentMode();

private:
    uint32_t m_saved = 0;
};
