/*
 * Shows a stop alert through the platform layer; a null text becomes empty.
 */
#include "HostLibrary/ShowErrorAlert.h"

#include <string>

#include "Platform/HostDesktop.h"

int32_t ShowErrorAlert(const char* i_text)
{
    int32_t button = 0;
    return zovud::desktop::RunAlert(c_stopAlertType, i_text ? i_text : "", "", "OK", "", button);
}
