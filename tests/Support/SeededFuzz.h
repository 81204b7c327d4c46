#pragma once
// A small deterministic mutator for the readers of outside input, and the
// run that drives it: every case has its own seed, derived from the run's
// seed and the case's number, so one failing case can be run again alone.
//
//   ZOVUD_FUZZ_CASES=N   cases per reader (the normal run keeps a budget of
//                        a few hundred to a few thousand, a third of it
//                        under the sanitizers)
//   ZOVUD_FUZZ_SEED=S    the run's seed (each reader has its own default)
//   ZOVUD_FUZZ_CASE=I    only case I (with the seed a failure printed)
//
// The mutations know the shape of the valid file they start from: where its
// chunks or entries begin and end, where its size and count fields lie and
// where it holds names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct SFuzzField {
    size_t offset = 0;
    int width = 4;  // 1, 2, 4 or 8 bytes
    bool bigEndian = false;
};

// What the mutator may aim at in one valid file.
struct SFuzzShape {
    std::vector<size_t> boundaries;                     // chunk and entry edges: cut there
    std::vector<std::pair<size_t, size_t>> entries;     // [begin, end): removed or doubled
    std::vector<SFuzzField> fields;                     // sizes and counts: set to extremes
    std::vector<std::pair<size_t, size_t>> names;       // [begin, end): "../" and NUL put in
};

class CFuzzRun {
public:
    CFuzzRun(const char* i_reader, uint64_t i_defaultSeed, int i_defaultCases) : m_reader(i_reader)
    {
#ifdef __SANITIZE_ADDRESS__
        // The sanitizer build runs the same readers several times slower: a
        // third of the cases keeps its share of the run small.
        i_defaultCases = i_defaultCases / 3 > 100 ? i_defaultCases / 3 : i_defaultCases;
#endif
        m_seed = Env("ZOVUD_FUZZ_SEED", i_defaultSeed);
        m_cases = int(Env("ZOVUD_FUZZ_CASES", uint64_t(i_defaultCases)));
        const char* only = std::getenv("ZOVUD_FUZZ_CASE");
        if (only && *only) {
            m_first = int(std::strtoll(only, nullptr, 10));
            m_cases = m_first + 1;
        }
    }

    int First() const { return m_first; }
    int Cases() const { return m_cases; }
    int Ran() const { return m_cases - m_first; }
    // The generator of case i: the same numbers every time it is asked.
    std::mt19937_64 Generator(int i_case) const
    {
        uint64_t z = m_seed + 0x9E3779B97F4A7C15ull * uint64_t(i_case + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return std::mt19937_64(z ^ (z >> 31));
    }
    // What a failure prints, so the case can be run again alone.
    std::string Replay(int i_case) const
    {
        return std::string(m_reader) + " case " + std::to_string(i_case) + ": replay with ZOVUD_FUZZ_SEED=" +
               std::to_string(m_seed) + " ZOVUD_FUZZ_CASE=" + std::to_string(i_case);
    }
    void Report(int i_accepted, int i_refused) const
    {
        std::printf("[fuzz] %s: %d cases (seed %llu), %d accepted, %d refused\n", m_reader, Ran(),
                    static_cast<unsigned long long>(m_seed), i_accepted, i_refused);
    }

private:
    static uint64_t Env(const char* i_name, uint64_t i_default)
    {
        const char* text = std::getenv(i_name);
        return text && *text ? std::strtoull(text, nullptr, 10) : i_default;
    }

    const char* m_reader;
    uint64_t m_seed = 0;
    int m_cases = 0;
    int m_first = 0;
};

inline void PutField(std::vector<uint8_t>& io_bytes, const SFuzzField& i_field, uint64_t i_value)
{
    for (int i = 0; i < i_field.width; ++i) {
        const size_t at = i_field.offset + size_t(i_field.bigEndian ? i_field.width - 1 - i : i);
        if (at < io_bytes.size())
            io_bytes[at] = uint8_t(i_value >> (8 * i));
    }
}

inline uint64_t FieldValue(const std::vector<uint8_t>& i_bytes, const SFuzzField& i_field)
{
    uint64_t value = 0;
    for (int i = 0; i < i_field.width; ++i) {
        const size_t at = i_field.offset + size_t(i_field.bigEndian ? i_field.width - 1 - i : i);
        if (at < i_bytes.size())
            value |= uint64_t(i_bytes[at]) << (8 * i);
    }
    return value;
}

// One to three changes to a copy of i_valid. The shape is that of the valid
// file; after a change that moves bytes, later aims may miss, which is fine.
inline std::vector<uint8_t> Mutate(const std::vector<uint8_t>& i_valid, const SFuzzShape& i_shape,
                                   std::mt19937_64& io_random)
{
    std::vector<uint8_t> bytes = i_valid;
    auto pick = [&](size_t i_count) { return i_count == 0 ? size_t(0) : size_t(io_random() % i_count); };
    const size_t changes = 1 + pick(3);
    for (size_t n = 0; n < changes; ++n) {
        switch (pick(8)) {
        case 0:  // bit flips
            for (size_t k = 1 + pick(4); k > 0 && !bytes.empty(); --k)
                bytes[pick(bytes.size())] ^= uint8_t(1u << pick(8));
            break;
        case 1: {  // a run set to 0x00 or 0xFF
            if (bytes.empty())
                break;
            const size_t at = pick(bytes.size());
            const size_t length = std::min(bytes.size() - at, size_t(1) << pick(7));
            std::fill_n(bytes.begin() + long(at), length, uint8_t(pick(2) ? 0xFF : 0x00));
            break;
        }
        case 2: {  // cut at a chunk or entry edge, or a byte either side
            if (i_shape.boundaries.empty())
                break;
            const size_t edge = i_shape.boundaries[pick(i_shape.boundaries.size())] + pick(3) - 1;
            if (edge < bytes.size())
                bytes.resize(edge);
            break;
        }
        case 3: {  // an entry doubled
            if (i_shape.entries.empty())
                break;
            const auto [begin, end] = i_shape.entries[pick(i_shape.entries.size())];
            if (end <= bytes.size() && begin < end) {
                const std::vector<uint8_t> copy(bytes.begin() + long(begin), bytes.begin() + long(end));
                bytes.insert(bytes.begin() + long(end), copy.begin(), copy.end());
            }
            break;
        }
        case 4: {  // an entry removed
            if (i_shape.entries.empty())
                break;
            const auto [begin, end] = i_shape.entries[pick(i_shape.entries.size())];
            if (end <= bytes.size() && begin < end)
                bytes.erase(bytes.begin() + long(begin), bytes.begin() + long(end));
            break;
        }
        case 5: {  // a size or count at an extreme
            if (i_shape.fields.empty())
                break;
            const SFuzzField& field = i_shape.fields[pick(i_shape.fields.size())];
            const uint64_t top = field.width >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * field.width)) - 1;
            const uint64_t now = FieldValue(bytes, field);
            const uint64_t extremes[] = {0, 1, top, top - 1, top >> 1, (top >> 1) + 1, now + 1, now - 1, now * 2,
                                         now / 2};
            PutField(bytes, field, extremes[pick(std::size(extremes))] & top);
            break;
        }
        case 6: {  // a name that climbs out of its folder, or holds a NUL
            if (i_shape.names.empty())
                break;
            const auto [begin, end] = i_shape.names[pick(i_shape.names.size())];
            if (end > bytes.size() || begin >= end)
                break;
            if (pick(2)) {
                const char* climb = pick(2) ? "../" : "../../../../tmp/";
                for (size_t i = 0; climb[i] && begin + i < end; ++i)
                    bytes[begin + i] = uint8_t(climb[i]);
            } else {
                bytes[begin + pick(end - begin)] = 0;
            }
            break;
        }
        default:  // a few bytes anywhere
            for (size_t k = 1 + pick(3); k > 0 && !bytes.empty(); --k)
                bytes[pick(bytes.size())] = uint8_t(io_random());
            break;
        }
    }
    return bytes;
}

// One line of reason: not empty, no line break.
inline ::testing::AssertionResult IsOneLine(const std::string& i_reason)
{
    if (i_reason.empty())
        return ::testing::AssertionFailure() << "no reason given";
    if (i_reason.find('\n') != std::string::npos)
        return ::testing::AssertionFailure() << "reason spans lines: " << i_reason;
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
