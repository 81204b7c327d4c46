#include "Quanbury/LegacyViewKinds.h"

#include "Effects/Legacy/LegacyViewCreators.h"
#include "HostLibrary/CViewRegistry.h"

namespace {

struct SViewKind {
    const char* m_name;
    ViewCreatorFn m_creator;  // null until the kind's view class is built
};
// Kinds without a creator yet: "NeedleMeter", "BPMTapButton", "LEDDisplay",
// "LEDNumber".

// The order is part of the registry's behaviour; each kind's creator is filled
// in with its view class.
const SViewKind c_viewKinds[] = {
    {"ZView", &CreateZLibView},
    {"ToggleSwitch", &CreateToggleSwitch},
    {"NeedleMeter", nullptr},
    {"BPMTapButton", nullptr},
    {"ZonedButton", &CreateZonedButton},
    {"LEDDisplay", nullptr},
    {"LEDNumber", nullptr},
    {"CustomText", &CreateCustomText},
    {"CPushButton", &CreatePushButton},
    {"CHoverButton", &CreateHoverButton},
    {"LimiterMeter", &CreateLimiterMeter},
    {"CClickArea", &CreateClickArea},
    {"HiddenTextEditor", &CreateHiddenTextEditor},
    {"NoteValueButtons", &CreateNoteValueButtons},
};

} // namespace

void RegisterLegacyViewKinds()
{
    for (const SViewKind& kind : c_viewKinds)
        if (kind.m_creator)
            CViewRegistry::RegisterViewClass(kind.m_name, kind.m_creator);
}
