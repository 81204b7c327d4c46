#include "Quanbury/LegacyViewKinds.h"

#include "Effects/Legacy/LegacyViewCreators.h"
#include "Effects/SibilanceReducer/CBackgroundPictView.h"
#include "HostLibrary/CViewRegistry.h"

namespace {

struct SViewKind {
    const char* m_name;
    ViewCreatorFn m_creator;
};

// The order is part of the registry's behaviour.
const SViewKind c_viewKinds[] = {
    {"ZView", &CreateZLibView},
    {"ToggleSwitch", &CreateToggleSwitch},
    {"NeedleMeter", &CreateNeedleMeter},
    {"BPMTapButton", &CreateBPMTapButton},
    {"ZonedButton", &CreateZonedButton},
    {"LEDDisplay", &CreateLEDDisplay},
    {"LEDNumber", &CreateLEDNumber},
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
    // Registered alongside the legacy kinds; no layout of the bundle uses it.
    CBackgroundPictView::RegisterViewClass();
}
