#pragma once
// The library's stop alert: a message the user must see, shown through the
// host's alert service with one OK button. The host answers at once or when
// the user dismisses it; a host without alerts shows nothing. Never called
// from a render.
#include <cstdint>

// The alert type the host draws as a stop alert.
constexpr int32_t c_stopAlertType = 0;

// Answers the host's status (-2802 when the host offers no alerts).
int32_t ShowErrorAlert(const char* i_text);
