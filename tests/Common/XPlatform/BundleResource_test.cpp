/*
 * Fixes what LoadBundleResource returns and writes, using temporary bundles filled by the tests.
 * The result is the content length plus one for the NUL, even if nothing was copied; 1 means
 * missing or empty, and 0 means the bundle could not be opened. A caller can therefore ask with a
 * null buffer, allocate that many bytes and call again.
 */
#include "Common/XPlatform/BundleResource.h"

#include <cstring>
#include <gtest/gtest.h>

#include "HostABI/FourCC.h"
#include "Platform/BundleResourceNames.h"
#include "Support/TempBundle.h"

using zovud::FourCC;

TEST(LoadBundleResource, SizeProtocolAndTerminatingNul)
{
    testsupport::TempBundle bundle;
    bundle.AddResource(FourCC("pgtb"), 300, "0123456789");

    EXPECT_EQ(LoadBundleResource(nullptr, 0, bundle.Ref(), 300, FourCC("pgtb")), 11u);

    char buffer[16];
    // The filler makes a stray write visible: after 10 characters and the NUL, index 11 must still
    // hold 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadBundleResource(buffer, 11, bundle.Ref(), 300, FourCC("pgtb")), 11u);
    EXPECT_EQ(std::memcmp(buffer, "0123456789", 10), 0);
    EXPECT_EQ(buffer[10], '\0');
    EXPECT_EQ(buffer[11], 'x') << "nothing is written past size + 1";
}

TEST(LoadBundleResource, MissingEmptyAndUnopenableMaps)
{
    testsupport::TempBundle bundle;
    bundle.AddResource(FourCC("pgtb"), 400, "");
    char buffer[4] = {'a', 'b', 'c', 'd'};
    // Missing: 1, buffer untouched.
    EXPECT_EQ(LoadBundleResource(buffer, sizeof buffer, bundle.Ref(), 301, FourCC("pgtb")), 1u);
    // Same number, other type: still missing.
    bundle.AddResource(FourCC("PICT"), 301, "pict");
    EXPECT_EQ(LoadBundleResource(buffer, sizeof buffer, bundle.Ref(), 301, FourCC("pgtb")), 1u);
    // Empty resource: 1, nothing copied.
    EXPECT_EQ(LoadBundleResource(buffer, sizeof buffer, bundle.Ref(), 400, FourCC("pgtb")), 1u);
    // Not even a NUL is written for the empty resource, so after a result of 1 the buffer must not
    // be read as a string.
    EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);

    testsupport::TempBundle noMap(false);
    EXPECT_EQ(LoadBundleResource(buffer, sizeof buffer, noMap.Ref(), 300, FourCC("pgtb")), 0u);
    EXPECT_EQ(LoadBundleResource(buffer, sizeof buffer, zovud::BundleRef{}, 300, FourCC("pgtb")), 0u);
    EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
}

TEST(LoadBundleResource, TooSmallBufferIsLeftAlone)
{
    testsupport::TempBundle bundle;
    bundle.AddResource(FourCC("pgtb"), 500, "abcdef");
    char buffer[6];
    // Six bytes are offered where seven are needed. The content is not truncated to fit, so a
    // caller must compare the result with its buffer size before using the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    // Room for the bytes but not the NUL: the answer tells the size needed.
    EXPECT_EQ(LoadBundleResource(buffer, sizeof buffer, bundle.Ref(), 500, FourCC("pgtb")), 7u);
    EXPECT_EQ(std::memcmp(buffer, "xxxxxx", 6), 0);
}

TEST(LoadBundleResource, AnyTypeCodeGivesASafeFileName)
{
    EXPECT_EQ(zovud::ResourceFileName(FourCC("pgtb"), 300), "pgtb-300.rsrc");
    // The slash could not stand in a file name, so the four bytes are written in hex: 61 2f 2e 2e.
    // The second hyphen is the sign of -2.
    EXPECT_EQ(zovud::ResourceFileName(FourCC("a/.."), -2), "612f2e2e--2.rsrc");
    testsupport::TempBundle bundle;
    bundle.AddResource(FourCC("x y!"), 7, "odd");
    EXPECT_EQ(LoadBundleResource(nullptr, 0, bundle.Ref(), 7, FourCC("x y!")), 4u);
}
