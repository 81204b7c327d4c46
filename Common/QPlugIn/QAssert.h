#pragma once
// Broken internal invariants are fatal: the message names the source file,
// the line and the expression, then the process stops.
#include <cstdio>
#include <cstdlib>

#define QASSERT(expr)                                                                       \
    ((expr) ? (void)0                                                                       \
            : (std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", __FILE__, unsigned(__LINE__), \
                            #expr),                                                         \
               std::abort()))
