#pragma once
// A named message of typed key/value entries in a fixed buffer, built by
// appending and read by key, synchronously, on the caller's thread.
//
// Entry layout (native byte order, no alignment of the entry start):
//   keyLength  1 byte, 1..255
//   key        keyLength bytes, no terminator
//   pad        zero bytes, so that the type letter stands at entry offset
//              ((keyLength + 5) & ~3) - 1
//   type       1 byte: 's' text, 'u' uint32, 'i' int32, 'I' int64, 'b' flag, 'f' float
//   size       uint32, payload bytes
//   count      uint32, number of values (always 1)
//   payload    size bytes; a text is NUL-terminated and zero-filled to
//              (length + 4) & ~3, a flag is one byte with no fill after it
// The message name is an 's' entry whose key is the three bytes 07 06 02.
//
// Writers refuse (answer false, message unchanged) an entry that would not
// fit or whose key is empty or longer than 255 bytes. Readers walk only whole
// entries inside the written bytes, whatever the size fields claim, so a
// message built from outside bytes can never make them read past the buffer.
#include "Common/QGfx/IEpMessage.h"

#include <cstdint>
#include <cstring>
#include <string>

template <uint32_t N>
class EpMessage : public IEpMessage
{
public:
    static constexpr uint32_t c_capacity = N;
    static constexpr uint8_t c_notFound = '?';

    EpMessage() : m_begin(m_buffer), m_end(m_buffer) {}

    // A copy takes every written byte, a full buffer included.
    EpMessage(const EpMessage& i_other) : m_begin(m_buffer), m_end(m_buffer) { CopyFrom(i_other); }
    EpMessage& operator=(const EpMessage& i_other)
    {
        if (&i_other != this)
            CopyFrom(i_other);
        return *this;
    }

    // A message read back from another message's bytes; bytes that do not
    // fit leave it empty.
    explicit EpMessage(const IEpMessage& i_other) : m_begin(m_buffer), m_end(m_buffer)
    {
        uint32_t size = 0;
        const uint8_t* data = i_other.GetData(size);
        SetData(data, size);
    }

    ~EpMessage() = default;

    const uint8_t* GetData(uint32_t& o_size) const override
    {
        o_size = static_cast<uint32_t>(m_end - m_begin);
        return m_begin;
    }

    // Replaces the entries by a copy of the given bytes; false (message
    // unchanged) when they exceed the capacity.
    bool SetData(const uint8_t* i_data, uint32_t i_size)
    {
        if (i_size > N || (i_data == nullptr && i_size != 0))
            return false;
        if (i_size != 0)
            std::memmove(m_buffer, i_data, i_size);
        m_end = m_buffer + i_size;
        m_foundType = c_notFound;
        m_foundValue = nullptr;
        return true;
    }

    bool IsEmpty() const { return m_end == m_begin; }

    // Writing -----------------------------------------------------------
    bool SetName(const char* i_name) { return AddText(c_nameKey, sizeof(c_nameKey), i_name); }
    bool SetName(const std::string& i_name) { return SetName(i_name.c_str()); }

    // A null text is written as the empty text.
    bool AddString(const char* i_key, const char* i_text) { return AddText(i_key, KeyLength(i_key), i_text); }
    bool AddString(const char* i_key, const std::string& i_text) { return AddString(i_key, i_text.c_str()); }
    bool AddUInt32(const char* i_key, uint32_t i_value) { return AddValue(i_key, 'u', &i_value, sizeof(i_value)); }
    bool AddInt32(const char* i_key, int32_t i_value) { return AddValue(i_key, 'i', &i_value, sizeof(i_value)); }
    bool AddInt64(const char* i_key, int64_t i_value) { return AddValue(i_key, 'I', &i_value, sizeof(i_value)); }
    bool AddFloat(const char* i_key, float i_value) { return AddValue(i_key, 'f', &i_value, sizeof(i_value)); }
    bool AddBool(const char* i_key, bool i_value)
    {
        const uint8_t byte = i_value ? 1 : 0;
        return AddValue(i_key, 'b', &byte, 1);
    }

    // Reading -----------------------------------------------------------
    // Looks up the first entry with exactly this key; records its type (or
    // '?' on a miss) for the typed reads below. Answers whether it was found.
    bool Find(const char* i_key, uint32_t i_keyLength)
    {
        m_foundType = c_notFound;
        if (i_key == nullptr)
            return false;
        const uint8_t* at = m_begin;
        Entry entry;
        while (NextEntry(at, entry))
        {
            if (entry.keyLength == i_keyLength && std::memcmp(at + 1, i_key, i_keyLength) == 0)
            {
                m_foundType = entry.type;
                m_foundValue = entry.sizeField;
                return true;
            }
            at = entry.next;
        }
        return false;
    }
    bool Find(const char* i_key) { return Find(i_key, KeyLength(i_key)); }

    // Type letter of the entry the last lookup found, or '?'.
    uint8_t GetFoundType() const { return m_foundType; }

    // Typed reads of the entry the last lookup found. Before any lookup, after
    // a miss, or on a type, count or size that does not match, they answer
    // the default.
    std::string GetFoundString(const char* i_default = "") const
    {
        if (m_foundType != 's' || m_foundValue == nullptr)
            return i_default != nullptr ? i_default : "";
        const uint32_t size = ReadU32(m_foundValue);
        const char* text = reinterpret_cast<const char*>(m_foundValue + 8);
        // The walk guaranteed the payload lies inside the entries; the text
        // ends at its first zero byte, or at the payload's end without one.
        const void* nul = std::memchr(text, 0, size);
        return std::string(text, nul != nullptr ? static_cast<const char*>(nul) - text : size);
    }
    uint32_t GetFoundUInt32(uint32_t i_default = 0) const { return ReadFound<uint32_t>('u', i_default); }
    int32_t GetFoundInt32(int32_t i_default = 0) const { return ReadFound<int32_t>('i', i_default); }
    int64_t GetFoundInt64(int64_t i_default = 0) const { return ReadFound<int64_t>('I', i_default); }
    float GetFoundFloat(float i_default = 0.0f) const { return ReadFound<float>('f', i_default); }
    bool GetFoundBool(bool i_default = false) const
    {
        return ReadFound<uint8_t>('b', i_default ? 1 : 0) != 0;
    }

    // Lookup and typed read in one.
    std::string GetString(const char* i_key, const char* i_default = "")
    {
        Find(i_key);
        return GetFoundString(i_default);
    }
    uint32_t GetUInt32(const char* i_key, uint32_t i_default = 0)
    {
        Find(i_key);
        return GetFoundUInt32(i_default);
    }
    int32_t GetInt32(const char* i_key, int32_t i_default = 0)
    {
        Find(i_key);
        return GetFoundInt32(i_default);
    }
    int64_t GetInt64(const char* i_key, int64_t i_default = 0)
    {
        Find(i_key);
        return GetFoundInt64(i_default);
    }
    float GetFloat(const char* i_key, float i_default = 0.0f)
    {
        Find(i_key);
        return GetFoundFloat(i_default);
    }
    bool GetBool(const char* i_key, bool i_default = false)
    {
        Find(i_key);
        return GetFoundBool(i_default);
    }

    // True when the name entry holds exactly this text.
    bool IsNamed(const char* i_name)
    {
        if (i_name == nullptr || !Find(c_nameKey, sizeof(c_nameKey)) || m_foundType != 's')
            return false;
        const uint32_t size = ReadU32(m_foundValue);
        const uint8_t* text = m_foundValue + 8;
        const std::size_t length = std::strlen(i_name);
        // The terminator is compared too, so it must lie inside the payload.
        return length < size && std::memcmp(text, i_name, length) == 0 && text[length] == 0;
    }
    bool IsNamed(const std::string& i_name) { return IsNamed(i_name.c_str()); }

private:
    static constexpr char c_nameKey[3] = {7, 6, 2};

    struct Entry
    {
        uint32_t keyLength = 0;
        uint8_t type = 0;
        const uint8_t* sizeField = nullptr;
        const uint8_t* next = nullptr;
    };

    static uint32_t KeyLength(const char* i_key)
    {
        if (i_key == nullptr)
            return 0;
        const std::size_t length = std::strlen(i_key);
        return length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
    }

    static uint32_t TypeOffset(uint32_t i_keyLength) { return ((i_keyLength + 5) & ~3u) - 1; }

    static uint32_t ReadU32(const uint8_t* i_at)
    {
        uint32_t v;
        std::memcpy(&v, i_at, sizeof(v));
        return v;
    }

    // Decodes the entry at i_at when all of it lies before m_end; false at the
    // end of the entries or at an entry that is malformed or cut short (the
    // walk stops there).
    bool NextEntry(const uint8_t* i_at, Entry& o_entry) const
    {
        const std::size_t left = static_cast<std::size_t>(m_end - i_at);
        if (i_at >= m_end || left < 1)
            return false;
        const uint32_t keyLength = i_at[0];
        if (keyLength == 0)
            return false;
        const std::size_t typeOffset = TypeOffset(keyLength);
        if (typeOffset + 9 > left)
            return false;
        const uint32_t size = ReadU32(i_at + typeOffset + 1);
        if (size > left - (typeOffset + 9))
            return false;
        o_entry.keyLength = keyLength;
        o_entry.type = i_at[typeOffset];
        o_entry.sizeField = i_at + typeOffset + 1;
        o_entry.next = i_at + typeOffset + 9 + size;
        return true;
    }

    template <typename T>
    T ReadFound(uint8_t i_type, T i_default) const
    {
        if (m_foundValue == nullptr || m_foundType != i_type)
            return i_default;
        const uint32_t size = ReadU32(m_foundValue);
        const uint32_t count = ReadU32(m_foundValue + 4);
        if (count != 1 || size < sizeof(T))
            return i_default;
        T value;
        std::memcpy(&value, m_foundValue + 8, sizeof(T));
        return value;
    }

    // Appends the entry header for a payload of i_size bytes; null when the
    // key is unusable or the whole entry would not fit.
    uint8_t* BeginEntry(const char* i_key, uint32_t i_keyLength, uint8_t i_type, uint32_t i_size)
    {
        if (i_key == nullptr || i_keyLength == 0 || i_keyLength > 255)
            return nullptr;
        const uint32_t typeOffset = TypeOffset(i_keyLength);
        const std::size_t room = static_cast<std::size_t>((m_buffer + N) - m_end);
        if (static_cast<uint64_t>(typeOffset) + 9 + i_size > room)
            return nullptr;
        uint8_t* at = m_end;
        std::memset(at, 0, typeOffset);
        at[0] = static_cast<uint8_t>(i_keyLength);
        std::memcpy(at + 1, i_key, i_keyLength);
        at[typeOffset] = i_type;
        const uint32_t count = 1;
        std::memcpy(at + typeOffset + 1, &i_size, 4);
        std::memcpy(at + typeOffset + 5, &count, 4);
        m_end = at + typeOffset + 9 + i_size;
        return at + typeOffset + 9;
    }

    bool AddValue(const char* i_key, uint8_t i_type, const void* i_value, uint32_t i_size)
    {
        uint8_t* payload = BeginEntry(i_key, KeyLength(i_key), i_type, i_size);
        if (payload == nullptr)
            return false;
        std::memcpy(payload, i_value, i_size);
        return true;
    }

    bool AddText(const char* i_key, uint32_t i_keyLength, const char* i_text)
    {
        const std::size_t length = i_text != nullptr ? std::strlen(i_text) : 0;
        if (length >= N)
            return false;
        const uint32_t size = (static_cast<uint32_t>(length) + 4) & ~3u;
        uint8_t* payload = BeginEntry(i_key, i_keyLength, 's', size);
        if (payload == nullptr)
            return false;
        std::memset(payload, 0, size);
        if (length != 0)
            std::memcpy(payload, i_text, length);
        return true;
    }

    void CopyFrom(const EpMessage& i_other)
    {
        const std::size_t count = static_cast<std::size_t>(i_other.m_end - i_other.m_buffer);
        std::memcpy(m_buffer, i_other.m_buffer, count);
        m_end = m_buffer + count;
        m_foundType = i_other.m_foundType;
        m_foundValue = i_other.m_foundValue != nullptr ? m_buffer + (i_other.m_foundValue - i_other.m_buffer) : nullptr;
    }

    uint8_t* m_begin;
    uint8_t m_buffer[N];
    uint8_t* m_end;
    uint8_t m_foundType = c_notFound;
    const uint8_t* m_foundValue = nullptr;
};
