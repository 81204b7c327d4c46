/*
 * Replaces the global new and delete with malloc and free, adding to a shared count when the
 * allocating thread is armed. A CCountAllocations object sets and clears that thread's flag.
 */
#include "Support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool t_counting = false;
std::atomic<int64_t> s_allocations{0};

void* Allocate(std::size_t i_size) noexcept
{
    if (t_counting)
        s_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which AllocateOrThrow would take for failure, so an empty request
    // asks for one byte.
    return std::malloc(i_size ? i_size : 1);
}

void* AllocateOrThrow(std::size_t i_size)
{
    if (void* p = Allocate(i_size))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace testsupport {

CCountAllocations::CCountAllocations() { t_counting = true; }
// The flag keeps no depth: an inner object's end disarms the outer one too.
CCountAllocations::~CCountAllocations() { t_counting = false; }
// The total is never reset, so compare readings from before and after.
int64_t CountedAllocations() { return s_allocations.load(); }

} // namespace testsupport

void* operator new(std::size_t i_size) { return AllocateOrThrow(i_size); }
void* operator new[](std::size_t i_size) { return AllocateOrThrow(i_size); }
void* operator new(std::size_t i_size, const std::nothrow_t&) noexcept { return Allocate(i_size); }
void* operator new[](std::size_t i_size, const std::nothrow_t&) noexcept { return Allocate(i_size); }
void operator delete(void* i_p) noexcept { std::free(i_p); }
void operator delete[](void* i_p) noexcept { std::free(i_p); }
void operator delete(void* i_p, std::size_t) noexcept { std::free(i_p); }
void operator delete[](void* i_p, std::size_t) noexcept { std::free(i_p); }
void operator delete(void* i_p, const std::nothrow_t&) noexcept { std::free(i_p); }
void operator delete[](void* i_p, const std::nothrow_t&) noexcept { std::free(i_p); }
