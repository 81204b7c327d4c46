#pragma once
// Marks the few symbols the bundle exports to its host; everything else is
// built with hidden visibility.
#define ZOVUD_EXPORT extern "C" __attribute__((visibility("default")))
