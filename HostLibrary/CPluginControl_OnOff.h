#pragma once
// A two-step control: off (step 0) and on (step 1), each with its text.
#include "HostLibrary/CPluginControl_List.h"

class CPluginControl_OnOff : public CPluginControl_List {
public:
    CPluginControl_OnOff(uint32_t i_id, std::string i_name, bool i_default, bool i_automatable = true,
                         std::string i_onText = "on", std::string i_offText = "off");

    bool IsOn() const { return GetDiscrete() != 0; }
};
