#pragma once
// A named message as an instance's window and its plug-in object exchange
// them, built and read by the host in the byte layout the bundle's message
// entries carry (HostABI/MessageEntries.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

class WindowMessage {
public:
    struct Entry {
        std::string key;
        char type = 's';             // 's' 'u' 'i' 'I' 'b' 'f'
        std::string text;            // 's'
        int64_t number = 0;          // 'u' 'i' 'I' 'b'
        double real = 0.0;           // 'f'
    };

    WindowMessage() = default;
    explicit WindowMessage(std::string i_name) : m_name(std::move(i_name)) {}

    WindowMessage& Text(const std::string& i_key, const std::string& i_text);
    WindowMessage& Int32(const std::string& i_key, int32_t i_value);
    WindowMessage& Float(const std::string& i_key, float i_value);

    const std::string& Name() const { return m_name; }
    bool IsNamed(const std::string& i_name) const { return m_name == i_name; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The first entry of the key and type, if there is one.
    std::optional<std::string> TextOf(const std::string& i_key) const;
    std::optional<int64_t> NumberOf(const std::string& i_key) const;

    // The bytes; throws HostError when they would exceed the 4096 the
    // entries take.
    std::vector<uint8_t> Bytes() const;
    // Reads whole entries only, as far as the bytes go; entries of a type
    // it does not know are skipped.
    static WindowMessage Parse(const uint8_t* i_bytes, uint32_t i_size);

private:
    Entry& Add(const std::string& i_key, char i_type);
    const Entry* Find(const std::string& i_key, const std::string& i_types) const;

    std::string m_name;
    std::vector<Entry> m_entries;
};

} // namespace hostsim
