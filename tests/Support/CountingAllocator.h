#pragma once
// The test programs' global allocator counts the allocations made on a
// thread while it is armed; the bundle's allocations reach it too (a loaded
// bundle's operator new resolves to the program's). Unarmed it is malloc.
#include <cstdint>

namespace testsupport {

// Arms counting on this thread for the object's life.
class CCountAllocations {
public:
    CCountAllocations();
    ~CCountAllocations();
    CCountAllocations(const CCountAllocations&) = delete;
    CCountAllocations& operator=(const CCountAllocations&) = delete;
};

// Allocations counted so far, on every thread.
int64_t CountedAllocations();

} // namespace testsupport
