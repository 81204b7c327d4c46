/*
 * Registers the tool with an AudioSuite host: the constructor sets the group's maker and product,
 * then CreateEffectTypes adds a two-channel type unless the excluding DSP card is present, and
 * that type's factory builds the process.
 */
#include "PQM/Source/CKBXAvid.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CEffectTypeAS.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"

using zovud::FourCC;

CKBXAvid::CKBXAvid()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("Kelvoy HPX", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CKBXAvid::CreateEffectTypes()
{
    if (HostHasDSPCardType(c_excludingCardType))
        return 0;
    auto type = std::make_unique<CEffectTypeAS>(FourCC("piA1"), FourCC("qkbx"), 2048);
    type->DefineTypeName("Kelvoy HPX");
    type->SetTypeValue(6);
    type->AddGestalt(47);
    type->AddGestalt(45);
    type->AddGestalt(46);
    type->DefineStemChannels(2, 2);
    type->DefineProcessFactory(&CKBXAvid::CreateProcess);
    // release() gives up ownership here, so the type must not be touched after it is added.
    return AddType(type.release());
}

CEffectProcess* CKBXAvid::CreateProcess()
{
    return new CKBXAudioSuite();
}
