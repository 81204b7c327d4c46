#include "Quanbury/LegacyViewKinds.h"

#include "HostLibrary/CViewRegistry.h"

namespace {

struct SViewKind {
    const char* m_name;
    ViewCreatorFn m_creator;  // null until the kind's view class is built
};

// The order is part of the registry's behaviour; each kind's creator is filled
// in with its view class.
const SViewKind c_viewKinds[] = {
    {"ZView", nullptr},           {"ToggleSwitch", nullptr}, {"NeedleMeter", nullptr},
    {"BPMTapButton", nullptr},    {"ZonedButton", nullptr},  {"LEDDisplay", nullptr},
    {"LEDNumber", nullptr},       {"CustomText", nullptr},   {"CPushButton", nullptr},
    {"CHoverButton", nullptr},    {"LimiterMeter", nullptr}, {"CClickArea", nullptr},
    {"HiddenTextEditor", nullptr}, {"NoteValueButtons", nullptr},
};

} // namespace

void RegisterLegacyViewKinds()
{
    for (const SViewKind& kind : c_viewKinds)
        if (kind.m_creator)
            CViewRegistry::RegisterViewClass(kind.m_name, kind.m_creator);
}
