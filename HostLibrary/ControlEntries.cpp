// Host entries on an instance's controls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "HostABI/ControlEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/ProcessEntryCall.h"

namespace {

using namespace zovud;

// Texts of a control are at most 255 characters (a length prefix's reach).
constexpr int32_t c_maxTextLength = 255;

// Copies as much text as fits and ends it with a zero byte: "Threshold" with a capacity of 5
// becomes "Thre". A null buffer or a capacity below 1 leaves by exception, which also ends the
// calling entry's body, so its status is not returned.
void CopyOut(const char* i_text, char* o_buffer, int32_t i_capacity)
{
    if (!o_buffer || i_capacity <= 0)
        throw CDAEError(HostErr::kBadParam);
    const size_t length = std::min(std::strlen(i_text), size_t(i_capacity) - 1);
    std::memcpy(o_buffer, i_text, length);
    o_buffer[length] = '\0';
}

int32_t GetValue(ZvProcess* i_process, int32_t i_number, int32_t* o_value)
{
    // The process's status is passed on as the entry's result, and the control number is not
    // checked here.
    return RunProcessEntry(i_process, [&](CEffectProcess& p) { return p.GetControlValue(i_number, &RequireOut(o_value)); });
}

// The value goes to the process as the host gave it, with no clamping in this layer.
int32_t SetValue(ZvProcess* i_process, int32_t i_number, int32_t i_value)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) { return p.SetControlValue(i_number, i_value); });
}

int32_t GetDefault(ZvProcess* i_process, int32_t i_number, int32_t* o_value)
{
    return RunProcessEntry(i_process,
                           [&](CEffectProcess& p) { return p.GetControlDefault(i_number, &RequireOut(o_value)); });
}

int32_t GetNumSteps(ZvProcess* i_process, int32_t i_number, int32_t* o_steps)
{
    return RunProcessEntry(i_process,
                           [&](CEffectProcess& p) { return p.GetControlNumSteps(i_number, &RequireOut(o_steps)); });
}

int32_t IsContinuous(ZvProcess* i_process, int32_t i_number, int32_t* o_continuous)
{
    return RunProcessEntry(
        i_process, [&](CEffectProcess& p) { return p.IsControlContinuous(i_number, &RequireOut(o_continuous)); });
}

int32_t IsAutomatable(ZvProcess* i_process, int32_t i_number, int32_t* o_automatable)
{
    return RunProcessEntry(
        i_process, [&](CEffectProcess& p) { return p.IsControlAutomatable(i_number, &RequireOut(o_automatable)); });
}

// The instance writes into a local buffer sized by the requested length, and CopyOut then fits the
// result to the host's buffer. The two limits are separate: i_length tells the instance how short
// a name to choose, i_capacity only cuts what came back.
int32_t GetName(ZvProcess* i_process, int32_t i_number, int32_t i_length, char* o_buffer, int32_t i_capacity)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        // A request of 300 becomes 255, and a negative one becomes 0, which still leaves a
        // one-byte buffer for the terminator.
        const int32_t length = std::clamp(i_length, 0, c_maxTextLength);
        std::vector<char> text(size_t(length) + 1, '\0');
        int16_t extra = 0;
        const int32_t status = p.GetControlNameOfLength(i_number, text.data(), length, 0, &extra);
        // CopyOut measures the text with strlen, so a terminator must exist even if the instance
        // filled the buffer to the end.
        text.back() = '\0';
        CopyOut(text.data(), o_buffer, i_capacity);
        // The text is copied before the status is returned, so a failing status can come with a
        // text, possibly an empty one.
        return status;
    });
}

int32_t GetValueText(ZvProcess* i_process, int32_t i_number, int32_t i_value, int32_t i_length, char* o_buffer,
                     int32_t i_capacity)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        // The instance may read the length as "length - 100 characters";
        // the buffer holds the whole length either way.
        const int32_t length = std::clamp(i_length, 0, c_maxTextLength + 100);
        // The largest length is 355, which makes a buffer of 356 bytes. An instance that takes off
        // the 100 then has the full 255 characters to use, while one that takes the length
        // literally still stays inside the buffer.
        std::vector<char> text(size_t(length) + 1, '\0');
        const int32_t status = p.GetControlValueStringOfLength(i_number, i_value, text.data(), length);
        text.back() = '\0';
        CopyOut(text.data(), o_buffer, i_capacity);
        return status;
    });
}

int32_t GetValueFromText(ZvProcess* i_process, int32_t i_number, const char* i_text, int32_t* o_value)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        // The text is checked before the process is called, so a null text changes no output.
        if (!i_text)
            return HostErr::kBadParam;
        return p.GetControlValueFromString(i_number, &RequireOut(o_value), i_text);
    });
}

} // namespace

namespace zovud {

BundleEntryTable ControlEntryTable()
{
    // The records pair entry codes with functions, and the count below is taken from the array, so
    // a new entry needs just its line here. The array must stay static because the returned table
    // points into it.
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_GET_CONTROL_VALUE, reinterpret_cast<void*>(&GetValue)},
        {ZV_ENTRY_SET_CONTROL_VALUE, reinterpret_cast<void*>(&SetValue)},
        {ZV_ENTRY_GET_CONTROL_DEFAULT, reinterpret_cast<void*>(&GetDefault)},
        {ZV_ENTRY_GET_CONTROL_NUM_STEPS, reinterpret_cast<void*>(&GetNumSteps)},
        {ZV_ENTRY_IS_CONTROL_CONTINUOUS, reinterpret_cast<void*>(&IsContinuous)},
        {ZV_ENTRY_IS_CONTROL_AUTOMATABLE, reinterpret_cast<void*>(&IsAutomatable)},
        {ZV_ENTRY_GET_CONTROL_NAME, reinterpret_cast<void*>(&GetName)},
        {ZV_ENTRY_GET_CONTROL_VALUE_TEXT, reinterpret_cast<void*>(&GetValueText)},
        {ZV_ENTRY_GET_CONTROL_VALUE_FROM_TEXT, reinterpret_cast<void*>(&GetValueFromText)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
