#pragma once
// Reads the entries of a saved chunk's body (marker, then tag '_' name NUL
// padding value, big-endian), independently of the bundle's parser.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

class ChunkDataView {
public:
    struct Entry {
        char tag;
        std::string name;
        uint64_t bits;  // the value's bytes, most significant first

        int32_t Long() const { return int32_t(uint32_t(bits)); }
        double Double() const
        {
            double value = 0.0;
            std::memcpy(&value, &bits, 8);
            return value;
        }
    };

    explicit ChunkDataView(const std::vector<uint8_t>& i_chunk)
    {
        size_t at = 60;
        while (at + 4 <= i_chunk.size()) {
            const char tag = char(i_chunk[at]);
            std::string name;
            size_t p = at + 2;
            while (p < i_chunk.size() && i_chunk[p])
                name += char(i_chunk[p++]);
            const size_t nameField = (name.size() + 3 + 3) / 4 * 4;
            const size_t value = at + nameField;
            const size_t width = tag == 'd' ? 8 : 4;
            if (value + width > i_chunk.size())
                break;
            uint64_t bits = 0;
            for (size_t i = 0; i < width; ++i)
                bits = (bits << 8) | i_chunk[value + i];
            m_entries.push_back({tag, name, bits});
            m_valueOffsets.push_back(value);
            at = value + width;
        }
    }
    int32_t Long(const std::string& i_name) const { return Find('l', i_name).Long(); }
    double Double(const std::string& i_name) const { return Find('d', i_name).Double(); }

    const std::vector<Entry>& Entries() const { return m_entries; }
    // Where entry i's value starts in the chunk.
    size_t ValueOffset(size_t i_index) const { return m_valueOffsets.at(i_index); }
    // The first entry of that name, of any tag, or null.
    const Entry* Named(const std::string& i_name) const
    {
        for (const auto& entry : m_entries)
            if (entry.name == i_name)
                return &entry;
        return nullptr;
    }

private:
    Entry Find(char i_tag, const std::string& i_name) const
    {
        for (const auto& entry : m_entries)
            if (entry.tag == i_tag && entry.name == i_name)
                return entry;
        ADD_FAILURE() << "no entry " << i_tag << " " << i_name;
        return {i_tag, i_name, 0};
    }
    std::vector<Entry> m_entries;
    std::vector<size_t> m_valueOffsets;
};

} // namespace testsupport
