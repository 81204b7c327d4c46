#pragma once
// One host-visible parameter of a plug-in. The value is held in the host's
// normalized 32-bit form; the subclasses answer the host's per-control
// questions (default, steps, name for a width, value text, typed text).
//
// The value is written by the host's set-value path and read by the audio
// path without a lock: it is a lock-free atomic with relaxed ordering, which
// costs what a plain aligned store does.
#include <atomic>
#include <cstdint>

class QPluginControl {
public:
    // Character codes the host sends for editing keys while text is typed.
    static constexpr uint16_t c_keyBackspace = 8;
    static constexpr uint16_t c_keyLeftArrow = 28;
    static constexpr uint16_t c_keyRightArrow = 29;
    static constexpr uint16_t c_keyUpArrow = 30;
    static constexpr uint16_t c_keyDownArrow = 31;

    QPluginControl() = default;
    QPluginControl(const QPluginControl&) = delete;
    QPluginControl& operator=(const QPluginControl&) = delete;
    virtual ~QPluginControl() = default;

    virtual uint32_t GetID() const = 0;
    virtual int32_t GetDefaultNormalized() const = 0;
    virtual void SetDefaultNormalized(int32_t i_normalized);
    virtual int32_t GetNumSteps() const = 0;
    // The normalized value a typed text stands for; stores nothing. Text the
    // control cannot read throws CDAEError(HostErr::kBadParam).
    virtual int32_t ValueFromString(const char* i_text) const = 0;
    virtual bool IsKeyValid(uint16_t i_char) const = 0;
    // The name fitted to i_length characters; o_buffer holds i_length + 1.
    virtual void GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t i_tag) const = 0;
    virtual int32_t GetHostFlag() const;
    virtual int32_t QueryControlFlag() const;
    virtual int32_t IsContinuous() const = 0;
    // Text of the normalized value in at most i_length characters;
    // o_buffer holds i_length + 1.
    virtual void GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const = 0;
    virtual bool IsAutomatable() const = 0;

    int32_t GetNormalized() const { return m_value.load(std::memory_order_relaxed); }
    QPluginControl& SetNormalized(int32_t i_normalized)
    {
        m_value.store(i_normalized, std::memory_order_relaxed);
        return *this;
    }
    // While hidden the host is not told of the control.
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool i_hidden) { m_hidden = i_hidden; }

protected:
    // Copies i_text into o_buffer (i_length + 1 bytes), cut to i_length.
    static void CopyText(char* o_buffer, int32_t i_length, const char* i_text);

private:
    std::atomic<int32_t> m_value{INT32_MIN};
    bool m_hidden = true;
};
