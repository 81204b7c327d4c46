#include "Platform/ZeroedBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t c_largePage = size_t(2) << 20;
// A block holding fewer whole large pages than this is not worth a call.
constexpr uintptr_t c_adviseFrom = 4 * c_largePage;

}  // namespace

void* NewZeroedBlock(size_t i_count, size_t i_size)
{
    // A count and size whose product overflows are refused here, as new
    // refuses them, before the C library sees them.
    if (i_size != 0 && i_count > std::numeric_limits<size_t>::max() / i_size)
        throw std::bad_alloc();
    // The C library takes a large block straight from the system, whose
    // pages are zero and untouched, and then clears nothing itself.
    void* block = i_count > 0 && i_size > 0 ? std::calloc(i_count, i_size) : std::calloc(1, 1);
    if (block == nullptr)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    const size_t bytes = i_count * i_size;
    // Only the whole large pages inside the block; the advice is a hint,
    // and a system without large pages ignores it.
    const uintptr_t start = (uintptr_t(block) + c_largePage - 1) & ~uintptr_t(c_largePage - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~uintptr_t(c_largePage - 1);
    if (end >= start + c_adviseFrom)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
    return block;
}

void DisposeZeroedBlock(void* i_block)
{
    std::free(i_block);
}
