#pragma once
// Zero-filled memory for large arrays (a track's captured audio, a
// picture's pixels). The block comes zeroed from the system instead of being
// cleared by hand, and one of megabytes is offered the processor's large
// pages: its first touch then faults once for each 2 MB rather than for each
// 4 KB, which for a few minutes of audio was a fifth of the drum tool's run.
#include <cstddef>

// A block of i_count zeroed elements of i_size bytes each (at least one
// byte), aligned for any scalar; throws std::bad_alloc when memory is short
// or the size overflows.
void* NewZeroedBlock(size_t i_count, size_t i_size);
// Frees a block from NewZeroedBlock; null is allowed.
void DisposeZeroedBlock(void* i_block);
