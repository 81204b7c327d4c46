/*
 * Checks how a named service is found through the host interface: no host, a host without a lookup
 * function and an unknown name must each give null. The interface set here would outlast the test,
 * so it is set back to null at the end.
 */
#include "Platform/HostServices.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

int s_calls = 0;
int Answer() { return 42; }

void* Lookup(void* i_context, const char* i_name)
{
    ++*static_cast<int*>(i_context);
    if (std::strcmp(i_name, "Answer") == 0)
        return reinterpret_cast<void*>(&Answer);
    return nullptr;
}

} // namespace

TEST(HostServices, MissingHostOrServiceAnswersNull)
{
    zovud::SetHostInterface(nullptr);
    EXPECT_EQ(zovud::FindHostServiceRaw("Answer"), nullptr);

    s_calls = 0;
    ZvHostInterface host{ZV_HOST_INTERFACE_VERSION, &s_calls, &Lookup};
    zovud::SetHostInterface(&host);
    auto fn = zovud::FindHostService<int (*)()>("Answer");
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(zovud::FindHostServiceRaw("Nothing"), nullptr);
    // One lookup for Answer and one for Nothing, counted through the context pointer; calling fn
    // adds none.
    EXPECT_EQ(s_calls, 2);

    ZvHostInterface noLookup{ZV_HOST_INTERFACE_VERSION, nullptr, nullptr};
    zovud::SetHostInterface(&noLookup);
    EXPECT_EQ(zovud::FindHostServiceRaw("Answer"), nullptr);
    zovud::SetHostInterface(nullptr);
}
