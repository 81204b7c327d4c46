#include "PQM/Source/CKBXAvid.h"

#include <memory>

#include "HostABI/DSPCardQueries.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeAS.h"
#include "Platform/HostServices.h"

using zovud::FourCC;

namespace {

bool HostHasExcludingCard()
{
    const auto count = zovud::FindHostService<ZvCountDSPCardsOfTypeFn>(ZV_SERVICE_COUNT_DSP_CARDS_OF_TYPE);
    return count && count(zovud::HostContext(), CKBXAvid::c_excludingCardType) > 0;
}

} // namespace

CKBXAvid::CKBXAvid()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("Kelvoy HPX", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CKBXAvid::CreateEffectTypes()
{
    if (HostHasExcludingCard())
        return 0;
    auto type = std::make_unique<CEffectTypeAS>(FourCC("piA1"), FourCC("qkbx"), 2048);
    type->DefineTypeName("Kelvoy HPX");
    type->SetTypeValue(6);
    type->AddGestalt(47);
    type->AddGestalt(45);
    type->AddGestalt(46);
    type->DefineStemChannels(2, 2);
    // Process factory (CKBXAvid::CreateProcess, making the tool's AudioSuite
    // process) joins with that process.
    return AddType(type.release());
}
