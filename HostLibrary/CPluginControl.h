#pragma once
// The library's control object: one host control of a process, holding its
// current value as a signed 32-bit host value (-2147483648 at the control's
// minimum, 2147483647 at its maximum). The kind classes (discrete and
// continuous, and their tapers) answer the host's per-control questions.
//
// The value is written on the host's control calls and read by the audio path
// without a lock, so it is a relaxed atomic: a plain aligned store in cost.
#include <atomic>
#include <cstdint>
#include <string>

class CPluginControl {
public:
    CPluginControl(uint32_t i_id, std::string i_name, bool i_automatable);
    virtual ~CPluginControl() = default;
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    uint32_t GetID() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    bool IsAutomatable() const { return m_automatable; }

    int32_t GetValue() const { return m_value.load(std::memory_order_relaxed); }
    // The library's store: what the host's set-value call writes.
    virtual void SetValue(int32_t i_value) { StoreValue(i_value); }
    // Writes the value without telling anyone (no apply, no token).
    void StoreValue(int32_t i_value) { m_value.store(i_value, std::memory_order_relaxed); }

    virtual int32_t GetDefaultValue() const { return m_default; }
    virtual void SetDefaultValue(int32_t i_value) { m_default = i_value; }

    // Steps the host offers for the control; 2 or more.
    virtual int32_t GetNumSteps() const = 0;
    virtual bool IsContinuous() const = 0;
    virtual int32_t GetHostFlag() const { return 0; }
    virtual int32_t QueryControlFlag() const { return 0; }

    // The name fitted to i_length characters into o_buffer (i_length + 1
    // bytes), its alternatives chosen as GetNameOfLength does.
    virtual void GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t i_tag) const;
    // Display text of a host value in at most i_length characters into
    // o_buffer (i_length + 1 bytes, NUL-terminated).
    void GetValueString(char* o_buffer, int32_t i_length, int32_t i_value) const;
    virtual std::string ValueText(int32_t i_value) const = 0;
    // The host value a typed text stands for; stores nothing. Text the
    // control cannot read throws CDAEError(HostErr::kBadParam).
    virtual int32_t ConvertStringToValue(const char* i_text) const = 0;
    // Keys that may be typed into the control's text.
    virtual bool IsKeyValid(uint16_t i_char) const;

    // Touches by the user or the host's automation; balanced by releases.
    int32_t GetTouchCount() const { return m_touches; }
    void Touch() { ++m_touches; }
    void Release()
    {
        if (m_touches > 0)
            --m_touches;
    }

protected:
    static void CopyText(char* o_buffer, int32_t i_length, const std::string& i_text);

private:
    uint32_t m_id;
    std::string m_name;
    bool m_automatable;
    int32_t m_default = INT32_MIN;
    int32_t m_touches = 0;
    std::atomic<int32_t> m_value{INT32_MIN};
};
