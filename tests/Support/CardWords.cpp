#include "tests/Support/CardWords.h"

#include <cmath>
#include <sstream>

#include "HostSim/DSPCard.h"

namespace testsupport {

int64_t WordFormat::MaxWord() const
{
    return (int64_t(1) << fractionBits) - 1;
}

int64_t WordFormat::MinWord() const
{
    return -(int64_t(1) << fractionBits);
}

double WordFormat::Step() const
{
    return std::ldexp(1.0, -fractionBits) / std::fabs(scale);
}

double Decode(int64_t i_word, const WordFormat& i_format)
{
    const double value = std::ldexp(double(i_word), -i_format.fractionBits) / i_format.scale;
    return i_format.negated ? -value : value;
}

::testing::AssertionResult Carries(int64_t i_word, const WordFormat& i_format, double i_value, double i_slack)
{
    if (i_word > i_format.MaxWord() || i_word < i_format.MinWord())
        return ::testing::AssertionFailure() << "word " << i_word << " lies outside its " << i_format.fractionBits + 1
                                             << "-bit range";
    // The value as the writer scales it, in steps of the word.
    const double sign = i_format.negated ? -1.0 : 1.0;
    const double steps = std::ldexp(i_value * i_format.scale * sign, i_format.fractionBits);
    // Truncation toward zero maps [w, w + 1) to a positive w, (w - 1, w] to a
    // negative one and (-1, 1) to 0.
    const double w = double(i_word);
    double low = i_word > 0 ? w : w - 1.0;
    double high = i_word < 0 ? w : w + 1.0;
    if (i_format.clips && i_word == i_format.MaxWord())
        high = w + 1.0;  // the end word holds values up to full scale
    if (i_format.clips && i_word == i_format.MinWord())
        low = w - 1.0;
    // The writer may form the product in another order: a unit in the last
    // place of it either way, and the caller's slack, both in steps. (So a
    // value within that of an open end of the step counts as inside.)
    const double tolerance = 2.0 * std::ldexp(std::fabs(steps), -52) +
                             std::ldexp(std::fabs(i_slack * i_format.scale), i_format.fractionBits);
    const bool openLow = i_word <= 0 && !(i_format.clips && i_word == i_format.MinWord());
    const bool openHigh = i_word >= 0 && !(i_format.clips && i_word == i_format.MaxWord());
    const bool aboveLow = openLow ? steps > low - tolerance : steps >= low - tolerance;
    const bool belowHigh = openHigh ? steps < high + tolerance : steps <= high + tolerance;
    if (aboveLow && belowHigh)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    text.precision(17);
    text << "value " << i_value << " encodes to " << steps << " steps, word " << i_word << " stands for "
         << Decode(i_word, i_format) << " (steps " << low << " to " << high << "): " << std::fabs(steps - 0.5 * (low + high))
         << " steps off the step's centre, at most " << 0.5 * (high - low);
    return ::testing::AssertionFailure() << text.str();
}

PackedEntry Unpack(int64_t i_entry, int32_t i_lowBits)
{
    const uint64_t mask = (uint64_t(1) << i_lowBits) - 1;
    const uint64_t bits = uint64_t(i_entry) & mask;
    const uint64_t sign = uint64_t(1) << (i_lowBits - 1);
    PackedEntry entry;
    entry.lower = int64_t(bits ^ sign) - int64_t(sign);
    entry.upper = i_entry >> i_lowBits;
    return entry;
}

int64_t CardImage::Word(int32_t i_block, int32_t i_index) const
{
    const auto block = blocks.find(i_block);
    if (block == blocks.end() || i_index < 0 || size_t(i_index) >= block->second.size()) {
        ADD_FAILURE() << "the card holds no word " << i_index << " in block " << i_block;
        return 0;
    }
    return block->second[size_t(i_index)];
}

std::set<int32_t> CardImage::Written(int32_t i_block) const
{
    std::set<int32_t> indexes;
    for (const ZvDSPWrite& write : writes)
        if (write.block == i_block && write.instance == 1)
            indexes.insert(write.index);
    return indexes;
}

CardImage ReadCard(const hostsim::DSPCard& i_card, int32_t i_blocks)
{
    CardImage image;
    for (int32_t block = 0; block < i_blocks; ++block)
        image.blocks[block] = i_card.ReadBlock(block);
    image.writes = i_card.Writes();
    return image;
}

} // namespace testsupport
