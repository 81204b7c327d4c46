// The host's window messages against the bundle's own message buffer: the
// same bytes written, every entry type read back, cut bytes read as far as
// whole entries go.
#include <gtest/gtest.h>

#include "Common/QGfx/EpMessage.h"
#include "HostSim/HostError.h"
#include "HostSim/WindowMessage.h"

using hostsim::WindowMessage;

namespace {

// Copies the bytes out while the message still owns them, so the result can outlive the message
// and be compared as a whole.
std::vector<uint8_t> BytesOf(const EpMessage<4096>& i_message)
{
    uint32_t size = 0;
    // GetData fills in the size, so it has to run before the vector's end pointer is formed.
    const uint8_t* data = i_message.GetData(size);
    return std::vector<uint8_t>(data, data + size);
}

} // namespace

TEST(WindowMessage, WritesTheBytesTheBundlesMessagesHold)
{
    EpMessage<4096> reference;
    reference.SetName("LoadSamples");
    reference.AddString("path", "/tmp/a snare.wav");
    reference.AddInt32("set", -3);
    reference.AddFloat("value", 0.25f);
    reference.AddString("package", "");
    const WindowMessage message = WindowMessage("LoadSamples")
                                      .Text("path", "/tmp/a snare.wav")
                                      .Int32("set", -3)
                                      .Float("value", 0.25f)
                                      .Text("package", "");
    // The comparison is byte for byte, so the chain adds its entries in the same order as the
    // reference.
    EXPECT_EQ(message.Bytes(), BytesOf(reference));

    // 5000 characters cannot fit the 4096 of the reference's buffer type. The whole chain stands
    // in the check, so it does not matter which call throws.
    EXPECT_THROW(WindowMessage("Big").Text("path", std::string(5000, 'x')).Bytes(), hostsim::HostError);
    EXPECT_THROW(WindowMessage("Bad").Int32("", 1).Bytes(), hostsim::HostError);
}

TEST(WindowMessage, ReadsEveryEntryTypeAndOnlyWholeEntries)
{
    EpMessage<4096> sent;
    sent.SetName("PackageState");
    sent.AddBool("loaded", true);
    // This lies above the largest int32, 2147483647; read as signed 32-bit it would come back as
    // -294967296.
    sent.AddUInt32("progress", 4000000000u);
    sent.AddInt32("setNum", -2);
    // The low 32 bits of this number are all zero, so a reader that kept only those would answer
    // 0.
    sent.AddInt64("start", -(int64_t(1) << 40));
    sent.AddFloat("value", -0.5f);
    sent.AddString("polarity", "-");
    const std::vector<uint8_t> bytes = BytesOf(sent);

    const WindowMessage read = WindowMessage::Parse(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(read.Name(), "PackageState");
    EXPECT_EQ(read.NumberOf("loaded"), 1);
    EXPECT_EQ(read.NumberOf("progress"), 4000000000);
    EXPECT_EQ(read.NumberOf("setNum"), -2);
    EXPECT_EQ(read.NumberOf("start"), -(int64_t(1) << 40));
    ASSERT_EQ(read.Entries().size(), 6u);
    // Entries keep the order they were added in, so index 4 is "value"; -0.5 is exact in both
    // float and double.
    EXPECT_EQ(read.Entries()[4].real, -0.5);
    EXPECT_EQ(read.TextOf("polarity"), "-");
    EXPECT_EQ(read.TextOf("setNum"), std::nullopt) << "a number is no text";
    EXPECT_EQ(read.NumberOf("missing"), std::nullopt);

    // Cut inside the last entry: the entries before it stay.
    const WindowMessage cut = WindowMessage::Parse(bytes.data(), uint32_t(bytes.size() - 2));
    EXPECT_EQ(cut.Name(), "PackageState");
    EXPECT_EQ(cut.Entries().size(), 5u);
    EXPECT_EQ(cut.TextOf("polarity"), std::nullopt);
    // A null pointer gives an empty message even though the length says 12.
    EXPECT_TRUE(WindowMessage::Parse(nullptr, 12).Name().empty());
}
