/*
 * Tells whether the host wants the test types and registers them with a group. AddTestProductTypes
 * builds a type, sets its name, channels and process factory, and releases it to the group once
 * the description is complete.
 */
#include "Quanbury/TestProduct/CTestProductTypes.h"

#include <memory>

#include "HostABI/TestTypes.h"
#include "HostLibrary/CEffectTypeAS.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "Platform/HostServices.h"
#include "Quanbury/CQuanburyAvid.h"
#include "Quanbury/TestProduct/CTestProductProcess.h"

namespace testproduct {

bool TestTypesOffered()
{
    const auto offer = zovud::FindHostService<ZvOfferTestTypesFn>(ZV_SERVICE_OFFER_TEST_TYPES);
    // A null service pointer counts as a no, and so does any answer other than 1.
    return offer && offer(zovud::HostContext()) == 1;
}

int32_t AddTestProductTypes(CQuanburyAvid& io_group)
{
    int32_t status = 0;
    // The first nonzero result is kept, yet the remaining types are still added: results of -1, 0
    // and 0 return -1.
    auto add = [&](std::unique_ptr<CEffectType> i_type) {
        const int32_t result = io_group.AddTypeToCluster(i_type.release());
        if (status == 0)
            status = result;
    };
    // Stem format 0 is mono, 1 stereo.
    auto mono = std::make_unique<CEffectTypeRTAS>(c_monoTypeID, c_productID, 0);
    mono->DefineTypeName("Kelvoy Test");
    mono->DefineStemFormats(0, 0, 0);
    mono->DefineProcessFactory(&CTestProductRTAS::Create);
    add(std::move(mono));

    auto stereo = std::make_unique<CEffectTypeRTAS>(c_stereoTypeID, c_productID, 0);
    stereo->DefineTypeName("Kelvoy Test");
    stereo->DefineStemFormats(1, 1, 0);
    stereo->DefineProcessFactory(&CTestProductRTAS::Create);
    add(std::move(stereo));

    auto offline = std::make_unique<CEffectTypeAS>(c_audioSuiteTypeID, c_productID, 0);
    offline->DefineTypeName("Kelvoy Test");
    offline->DefineStemChannels(2, 2);
    offline->DefineProcessFactory(&CTestProductAS::Create);
    add(std::move(offline));
    return status;
}

} // namespace testproduct
