#include "Common/DSP/DspClones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Which clone the loader picks on this processor, asked the way it asks:
// one version per target, resolved once when the program loads.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(ZOVUD_GENERIC_ONLY)
__attribute__((target("default"))) std::string RegisterClone() { return "default"; }
__attribute__((target("arch=x86-64-v3"))) std::string RegisterClone() { return "x86-64-v3"; }
__attribute__((target("arch=x86-64-v4"))) std::string RegisterClone() { return "x86-64-v4"; }
__attribute__((target("default"))) std::string WideClone() { return "default"; }
__attribute__((target("avx2"))) std::string WideClone() { return "avx2"; }
#else
std::string RegisterClone() { return "default"; }
std::string WideClone() { return "default"; }
#endif

} // namespace

// The clone runs of the "clones" label name the clones their emulated
// processor must select; a plain run says which ones it ran.
TEST(DspClones, TheRunTakesTheClonesItExpects)
{
    const std::string ran = RegisterClone() + " " + WideClone();
    std::printf("[clones] register loops: %s, wide loops: %s\n", RegisterClone().c_str(), WideClone().c_str());
    if (const char* expected = std::getenv("ZOVUD_EXPECT_CLONES"); expected && *expected) {
        EXPECT_EQ(ran, expected);
    }
}
