#pragma once
// Reads one resource of the plug-in's bundle into a caller's buffer.
#include <cstddef>
#include <cstdint>

#include "Platform/BundleRef.h"

// Answers 0 when the bundle's resource map cannot be opened, 1 when the
// resource is missing or empty (nothing is copied), else the resource's size
// plus one. Callers ask twice: with a null buffer for the size, then with a
// buffer of that many bytes, which receives the bytes and a terminating NUL.
// The buffer is written only when i_capacity holds the bytes and the NUL; a
// smaller buffer is left as it was (the answer still tells the size needed).
uint32_t LoadBundleResource(void* o_buffer, size_t i_capacity, const zovud::BundleRef& i_bundle, int16_t i_id,
                            uint32_t i_type);
