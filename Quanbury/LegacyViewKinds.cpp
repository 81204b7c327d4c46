#include "Quanbury/LegacyViewKinds.h"

#include "Effects/Legacy/LegacyViewCreators.h"
#include "HostLibrary/CViewRegistry.h"

namespace {

struct SViewKind {
    const char* m_name;
    ViewCreatorFn m_creator;  // null until the kind's view class is built
};
// Kinds without a creator yet: "CustomText", "LimiterMeter",
// "HiddenTextEditor".

// The order is part of the registry's behaviour; each kind's creator is filled
// in with its view class.
const SViewKind c_viewKinds[] = {
    {"ZView", &CreateZLibView},
    {"ToggleSwitch", &CreateToggleSwitch},
    {"NeedleMeter", &CreateNeedleMeter},
    {"BPMTapButton", &CreateBPMTapButton},
    {"ZonedButton", &CreateZonedButton},
    {"LEDDisplay", &CreateLEDDisplay},
    {"LEDNumber", &CreateLEDNumber},
    {"CustomText", nullptr},
    {"CPushButton", &CreatePushButton},
    {"CHoverButton", &CreateHoverButton},
    {"LimiterMeter", nullptr},
    {"CClickArea", &CreateClickArea},
    {"HiddenTextEditor", nullptr},
    {"NoteValueButtons", &CreateNoteValueButtons},
};

} // namespace

void RegisterLegacyViewKinds()
{
    for (const SViewKind& kind : c_viewKinds)
        if (kind.m_creator)
            CViewRegistry::RegisterViewClass(kind.m_name, kind.m_creator);
}
