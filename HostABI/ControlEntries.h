#pragma once
// Bundle entries through which the host reads and sets an instance's
// controls by 1-based host number. Values are the controls' signed 32-bit
// host values. Every entry answers 0 or a negative host code.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

typedef int32_t (*ZvGetControlValueFn)(ZvProcess* i_process, int32_t i_number, int32_t* o_value);
// The host (or its automation) sets a value.
typedef int32_t (*ZvSetControlValueFn)(ZvProcess* i_process, int32_t i_number, int32_t i_value);
typedef int32_t (*ZvGetControlDefaultFn)(ZvProcess* i_process, int32_t i_number, int32_t* o_value);
typedef int32_t (*ZvGetControlNumStepsFn)(ZvProcess* i_process, int32_t i_number, int32_t* o_steps);
typedef int32_t (*ZvIsControlContinuousFn)(ZvProcess* i_process, int32_t i_number, int32_t* o_continuous);
// The control's name fitted to i_length characters, NUL-terminated in
// o_buffer (i_capacity bytes; cut further to fit).
typedef int32_t (*ZvGetControlNameFn)(ZvProcess* i_process, int32_t i_number, int32_t i_length, char* o_buffer,
                                      int32_t i_capacity);
// The text of a value in at most i_length characters (a length of 100 or
// more asks for length - 100), NUL-terminated in o_buffer (i_capacity bytes).
typedef int32_t (*ZvGetControlValueTextFn)(ZvProcess* i_process, int32_t i_number, int32_t i_value, int32_t i_length,
                                           char* o_buffer, int32_t i_capacity);
// The value a typed text stands for; -7401 for text the control cannot read.
typedef int32_t (*ZvGetControlValueFromTextFn)(ZvProcess* i_process, int32_t i_number, const char* i_text,
                                               int32_t* o_value);

// Whether the control is one the host may automate, as the instance
// declares it (1) or not (0).
typedef int32_t (*ZvIsControlAutomatableFn)(ZvProcess* i_process, int32_t i_number, int32_t* o_automatable);

#define ZV_ENTRY_GET_CONTROL_VALUE "Control.GetValue"
#define ZV_ENTRY_SET_CONTROL_VALUE "Control.SetValue"
#define ZV_ENTRY_GET_CONTROL_DEFAULT "Control.GetDefault"
#define ZV_ENTRY_GET_CONTROL_NUM_STEPS "Control.GetNumSteps"
#define ZV_ENTRY_IS_CONTROL_CONTINUOUS "Control.IsContinuous"
#define ZV_ENTRY_IS_CONTROL_AUTOMATABLE "Control.IsAutomatable"
#define ZV_ENTRY_GET_CONTROL_NAME "Control.GetName"
#define ZV_ENTRY_GET_CONTROL_VALUE_TEXT "Control.GetValueText"
#define ZV_ENTRY_GET_CONTROL_VALUE_FROM_TEXT "Control.GetValueFromText"
}
