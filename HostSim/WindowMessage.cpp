/*
 * Builds, serializes and parses a named list of typed key/value entries. The setters append
 * entries, Bytes writes the name as the first entry and the others after it in insertion order,
 * and Parse walks the same layout back into a message. Both directions rely on TypeOffset, so a
 * layout change has to reach Append and Parse together. Numbers are copied in the machine's own
 * byte order.
 */
#include "HostSim/WindowMessage.h"

#include <cstring>

#include "HostSim/HostError.h"

namespace hostsim {

namespace {

const std::string c_nameKey("\x07\x06\x02", 3);
constexpr size_t c_capacity = 4096;

// Offset of the type letter within an entry.
size_t TypeOffset(size_t i_keyLength)
{
    // Puts the letter in the last byte of a 4-byte word, so the size after it starts at a multiple
    // of 4 from the entry's start. A 2-byte key gives (7 & ~3) - 1 = 3, a 3-byte key gives (8 &
    // ~3) - 1 = 7 with bytes 4 to 6 left zero.
    return ((i_keyLength + 5) & ~size_t(3)) - 1;
}

void Append(std::vector<uint8_t>& io_bytes, const std::string& i_key, char i_type, const void* i_payload,
            uint32_t i_size, uint32_t i_stored)
{
    if (i_key.empty() || i_key.size() > 255)
        throw HostError("a message key holds 1 to 255 bytes, not " + std::to_string(i_key.size()));
    const size_t start = io_bytes.size();
    const size_t at = TypeOffset(i_key.size());
    // The 9 covers the type letter, a 4-byte size and a 4-byte count. i_stored must be at least
    // i_size, or the payload copy would run past the buffer.
    io_bytes.resize(start + at + 9 + i_stored, 0);
    io_bytes[start] = uint8_t(i_key.size());
    std::memcpy(&io_bytes[start + 1], i_key.data(), i_key.size());
    io_bytes[start + at] = uint8_t(i_type);
    const uint32_t count = 1;
    std::memcpy(&io_bytes[start + at + 1], &i_size, 4);
    std::memcpy(&io_bytes[start + at + 5], &count, 4);
    std::memcpy(&io_bytes[start + at + 9], i_payload, i_size);
}

} // namespace

WindowMessage::Entry& WindowMessage::Add(const std::string& i_key, char i_type)
{
    m_entries.emplace_back();
    m_entries.back().key = i_key;
    m_entries.back().type = i_type;
    // Valid only until the next Add, which may move the vector's storage; the setters write
    // through it at once.
    return m_entries.back();
}

WindowMessage& WindowMessage::Text(const std::string& i_key, const std::string& i_text)
{
    Add(i_key, 's').text = i_text;
    return *this;
}

WindowMessage& WindowMessage::Int32(const std::string& i_key, int32_t i_value)
{
    Add(i_key, 'i').number = i_value;
    return *this;
}

WindowMessage& WindowMessage::Float(const std::string& i_key, float i_value)
{
    Add(i_key, 'f').real = i_value;
    return *this;
}

const WindowMessage::Entry* WindowMessage::Find(const std::string& i_key, const std::string& i_types) const
{
    for (const Entry& entry : m_entries)
        if (entry.key == i_key)
            return i_types.find(entry.type) == std::string::npos ? nullptr : &entry;
    return nullptr;
}

std::optional<std::string> WindowMessage::TextOf(const std::string& i_key) const
{
    const Entry* entry = Find(i_key, "s");
    return entry ? std::optional<std::string>(entry->text) : std::nullopt;
}

std::optional<int64_t> WindowMessage::NumberOf(const std::string& i_key) const
{
    // An 'f' entry yields nothing here, as its value is kept in real.
    const Entry* entry = Find(i_key, "uiIb");
    return entry ? std::optional<int64_t>(entry->number) : std::nullopt;
}

std::vector<uint8_t> WindowMessage::Bytes() const
{
    std::vector<uint8_t> bytes;
    auto text = [&](const std::string& i_key, const std::string& i_text) {
        // Rounds up to a multiple of 4 with at least one terminating zero: 3 characters take 4
        // bytes, 4 take 8, and an empty text takes 4.
        const uint32_t size = uint32_t((i_text.size() + 4) & ~size_t(3));
        std::vector<uint8_t> padded(size, 0);
        std::memcpy(padded.data(), i_text.data(), i_text.size());
        Append(bytes, i_key, 's', padded.data(), size, size);
    };
    text(c_nameKey, m_name);
    for (const Entry& entry : m_entries) {
        if (entry.type == 's') {
            text(entry.key, entry.text);
        } else if (entry.type == 'f') {
            const float value = float(entry.real);
            Append(bytes, entry.key, 'f', &value, 4, 4);
        } else if (entry.type == 'I') {
            const int64_t value = entry.number;
            Append(bytes, entry.key, 'I', &value, 8, 8);
        } else if (entry.type == 'b') {
            const uint8_t value = entry.number != 0 ? 1 : 0;
            Append(bytes, entry.key, 'b', &value, 1, 1);
        } else {
            // Keeps the low 32 bits, so an 'i' of -1 is written as 0xFFFFFFFF and Parse restores
            // its sign from the type letter.
            const uint32_t value = uint32_t(entry.number);
            Append(bytes, entry.key, entry.type, &value, 4, 4);
        }
    }
    if (bytes.size() > c_capacity)
        throw HostError("the message '" + m_name + "' does not fit in " + std::to_string(c_capacity) + " bytes");
    return bytes;
}

WindowMessage WindowMessage::Parse(const uint8_t* i_bytes, uint32_t i_size)
{
    WindowMessage message;
    size_t at = 0;
    while (i_bytes && at < i_size) {
        const size_t keyLength = i_bytes[at];
        const size_t type = at + TypeOffset(keyLength);
        // The fixed fields must fit before the size is read; this also keeps the subtraction below
        // from wrapping around.
        if (keyLength == 0 || type + 9 > i_size)
            break;
        uint32_t size = 0;
        std::memcpy(&size, i_bytes + type + 1, 4);
        const uint8_t* payload = i_bytes + type + 9;
        if (size > i_size - (type + 9))
            break;
        Entry entry;
        entry.key.assign(reinterpret_cast<const char*>(i_bytes + at + 1), keyLength);
        entry.type = char(i_bytes[type]);
        bool known = true;
        if (entry.type == 's') {
            // Ends at the first zero byte, which drops the padding, or at the payload's end if
            // there is none.
            entry.text.assign(reinterpret_cast<const char*>(payload), strnlen(reinterpret_cast<const char*>(payload), size));
        } else if (entry.type == 'f' && size == 4) {
            float value = 0;
            std::memcpy(&value, payload, 4);
            entry.real = value;
        } else if (entry.type == 'I' && size == 8) {
            std::memcpy(&entry.number, payload, 8);
        } else if (entry.type == 'b' && size == 1) {
            entry.number = payload[0];
        } else if ((entry.type == 'u' || entry.type == 'i') && size == 4) {
            uint32_t value = 0;
            std::memcpy(&value, payload, 4);
            entry.number = entry.type == 'i' ? int64_t(int32_t(value)) : int64_t(value);
        } else {
            known = false;
        }
        if (known && entry.key == c_nameKey && entry.type == 's' && message.m_name.empty())
            message.m_name = entry.text;
        else if (known)
            message.m_entries.push_back(entry);
        // Skipped entries advance by their declared size too, so the ones after them are still
        // read.
        at = type + 9 + size;
    }
    return message;
}

} // namespace hostsim
