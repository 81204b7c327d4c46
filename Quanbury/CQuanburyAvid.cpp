/*
 * Gathers the types of nine product shells into one list and answers the host's questions about
 * them. Each shell is built with a pointer back to this group; when CreateEffectTypes runs a
 * shell, its finished types return through ForwardTypeToBundleGroup and AddTypeToCluster into the
 * base class's list. Products are published under two manufacturer codes while the base class
 * works with one current code, so the lookups set that code just before calling the base. Page
 * tables are found through a resource base chosen by type ID.
 */
#include "Quanbury/CQuanburyAvid.h"

#include "Common/XPlatform/BundleResource.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CPictBackgroundTextEditor.h"
#include "HostLibrary/CPictDialControlEditor.h"
#include "HostLibrary/CStaticCustomText.h"
#include "HostLibrary/PlugInLibrary.h"
#include "Quanbury/CDistortionPedalGroupCluster.h"
#include "Quanbury/CDumDumCluster.h"
#include "Quanbury/CIxOrnelGroupCluster.h"
#include "Quanbury/CKBXAvidCluster.h"
#include "Quanbury/CMaximizerGroupCluster.h"
#include "Quanbury/CNB7GroupCluster.h"
#include "Quanbury/CPK4GroupCluster.h"
#include "Quanbury/CTapeDelayGroupCluster.h"
#include "Quanbury/CTapeToneGroupCluster.h"
#include "Quanbury/DrumToolEntries.h"
#include "Quanbury/LegacyProbeTypes.h"
#include "Quanbury/LegacyViewKinds.h"
#include "Quanbury/TestProduct/CTestProductTypes.h"

using zovud::FourCC;

namespace {

// The two codes differ only in letter case, but four-character codes are compared as numbers, so
// they are two different makers.
constexpr uint32_t c_upperCaseMaker = FourCC("KLVY");
constexpr uint32_t c_tapeDelayMaker = FourCC("Klvy");

template <class TShell>
std::unique_ptr<TShell> MakeShell(CQuanburyAvid* i_bundleGroup)
{
    auto shell = std::make_unique<TShell>();
    // Must come before the shell defines its types: without a bundle group they would stay in the
    // shell's own list.
    shell->SetBundleGroup(i_bundleGroup);
    return shell;
}

} // namespace

// Defined here because the shell template sees CQuanburyAvid only as a declared name and cannot
// call its methods.
int32_t ForwardTypeToBundleGroup(CQuanburyAvid* i_bundleGroup, CEffectType* i_type)
{
    return i_bundleGroup->AddTypeToCluster(i_type);
}

bool UseExtendedDSPConnections()
{
    return true;
}

CQuanburyAvid::CQuanburyAvid()
{
    DefineManufacturerName("Kelvoy", c_upperCaseMaker);
    DefineProductName("Kelvoy Zovud", 1);
    AddGestalt(25);
    AddGestalt(44);
    // Should a shell fail, the members already made are destroyed as the
    // exception leaves.
    m_nb7 = MakeShell<CNB7GroupCluster>(this);
    m_pk4 = MakeShell<CPK4GroupCluster>(this);
    m_ixOrnel = MakeShell<CIxOrnelGroupCluster>(this);
    m_distortion = MakeShell<CDistortionPedalGroupCluster>(this);
    m_maximizer = MakeShell<CMaximizerGroupCluster>(this);
    m_tapeTone = MakeShell<CTapeToneGroupCluster>(this);
    m_dumDum = MakeShell<CDumDumCluster>(this);
    m_tapeDelay = MakeShell<CTapeDelayGroupCluster>(this);
    m_kbx = MakeShell<CKBXAvidCluster>(this);
}

// Left alone, the members would go in reverse order of declaration, the drum tool's shell first.
// The resets also finish before the base class's destructor starts.
CQuanburyAvid::~CQuanburyAvid()
{
    // Creation order.
    m_nb7.reset();
    m_pk4.reset();
    m_ixOrnel.reset();
    m_distortion.reset();
    m_maximizer.reset();
    m_tapeTone.reset();
    m_dumDum.reset();
    m_tapeDelay.reset();
    m_kbx.reset();
}

int32_t CQuanburyAvid::AddTypeToCluster(CEffectType* i_type)
{
    // Named with its class, the call goes straight to the library's list and not through virtual
    // dispatch.
    return CEffectGroupMuSh::AddType(i_type);
}

int32_t CQuanburyAvid::CreateEffectTypes()
{
    // A product that fails does not keep the others from defining theirs; only
    // the last call's status is answered.
    if (m_nb7)
        m_nb7->CreateEffectTypes();
    if (m_pk4)
        m_pk4->CreateEffectTypes();
    if (m_ixOrnel)
        m_ixOrnel->CreateEffectTypes();
    if (m_distortion)
        m_distortion->CreateEffectTypes();
    if (m_maximizer)
        m_maximizer->CreateEffectTypes();
    if (m_tapeTone)
        m_tapeTone->CreateEffectTypes();
    if (m_dumDum)
        m_dumDum->CreateEffectTypes();
    if (m_tapeDelay)
        m_tapeDelay->CreateEffectTypes();
    // Stays 0 when there is no drum tool shell. Results from the test types below are not counted
    // in it.
    int32_t status = 0;
    if (m_kbx)
        status = m_kbx->CreateEffectTypes();
    // Development hosts that ask for them also get the test product's types,
    // after every published one so that the published indices stay put.
    if (testproduct::TestTypesOffered()) {
        testproduct::AddTestProductTypes(*this);
        AddLegacyProbeTypes(*this);
    }
    return status;
}

int32_t CQuanburyAvid::Initialize()
{
    // The status is kept until the end, so the view kinds are registered whatever the base class
    // answers.
    const int32_t status = CEffectGroupMuSh::Initialize();
    // The library's own view kinds, then the older effects' kinds.
    CPictDialControlEditor::RegisterViewClass();
    CStaticCustomText::RegisterViewClass();
    CPictBackgroundTextEditor::RegisterViewClass();
    RegisterLegacyViewKinds();
    return status;
}

// Routes a type to the shell of its product, since that shell knows the product's genera. A type
// with product ID 'qpk4', for example, goes to m_pk4 along with i_argument. The legacy probe has
// no shell among the members, so 'lprb' is handled in place; the placeholder's 'dmcm' matches no
// case and its type is left as it is.
void CQuanburyAvid::DefineTDMGenera(CEffectType* i_type, int32_t i_argument)
{
    if (!i_type)
        return;
    uint32_t productID = 0;
    i_type->GetIDs(nullptr, &productID);
    CMultiShellProcessGroup* shell = nullptr;
    switch (productID) {
    case FourCC("3beq"): shell = m_nb7.get(); break;
    case FourCC("qpk4"): shell = m_pk4.get(); break;
    case FourCC("wqX3"): shell = m_tapeDelay.get(); break;
    case FourCC("ixor"): shell = m_ixOrnel.get(); break;
    case FourCC("qhzp"): shell = m_distortion.get(); break;
    case FourCC("jq11"): shell = m_maximizer.get(); break;
    case FourCC("satr"): shell = m_tapeTone.get(); break;
    case FourCC("lprb"): DefineLegacyProbeGenera(i_type); break;
    default: break;
    }
    if (shell)
        shell->DefineTDMGenera(i_type, i_argument);
}

// A shell's override only stores the value and returns 0, so those results are dropped and the
// base class's status is the answer.
int32_t CQuanburyAvid::SetGroupValue(int32_t i_value)
{
    if (m_nb7)
        m_nb7->SetGroupValue(i_value);
    if (m_pk4)
        m_pk4->SetGroupValue(i_value);
    if (m_distortion)
        m_distortion->SetGroupValue(i_value);
    if (m_maximizer)
        m_maximizer->SetGroupValue(i_value);
    if (m_tapeTone)
        m_tapeTone->SetGroupValue(i_value);
    if (m_tapeDelay)
        m_tapeDelay->SetGroupValue(i_value);
    if (m_ixOrnel)
        m_ixOrnel->SetGroupValue(i_value);
    if (m_kbx)
        m_kbx->SetGroupValue(i_value);
    return CEffectGroupMuSh::SetGroupValue(i_value);
}

uint32_t CQuanburyAvid::ManufacturerOfProduct(uint32_t i_productID)
{
    return i_productID == FourCC("wqX3") ? c_tapeDelayMaker : c_upperCaseMaker;
}

// The same choice as ManufacturerOfProduct for callers that have only a type ID: 'wqR1' and 'wqM1'
// are the tape delay's two types.
uint32_t CQuanburyAvid::ManufacturerOfType(uint32_t i_typeID)
{
    return (i_typeID == FourCC("wqR1") || i_typeID == FourCC("wqM1")) ? c_tapeDelayMaker : c_upperCaseMaker;
}

int32_t CQuanburyAvid::FindTypeIndexBySpec(const ZvTypeSpec& i_spec, int32_t* o_index)
{
    // The asked code becomes the group's current one before the search and stays so afterwards. An
    // unknown code changes nothing, and the search runs with the code set earlier.
    if (i_spec.manufacturerID == c_tapeDelayMaker)
        SetManufacturerID(c_tapeDelayMaker);
    else if (i_spec.manufacturerID == c_upperCaseMaker)
        SetManufacturerID(c_upperCaseMaker);
    // Either code finds any type, so a session saved under the other code
    // still opens; the library search refuses every other code.
    return CEffectGroupMuSh::FindTypeIndexBySpec(i_spec, o_index);
}

int32_t CQuanburyAvid::GetTypeSpec(int32_t i_index, ZvTypeSpec* o_spec)
{
    const int32_t status = CEffectGroupMuSh::GetTypeSpec(i_index, o_spec);
    // The group's current code may be left from a lookup for another product, so the spec's code
    // is set again from its own product ID. On failure the spec is not touched here.
    if (status == 0)
        o_spec->manufacturerID = ManufacturerOfProduct(o_spec->productID);
    return status;
}

int32_t CQuanburyAvid::FillProductInfo(uint32_t i_typeID, ZvProductInfo* o_info)
{
    // Set first, so that the base class fills in the answer under the code of this type's maker.
    SetManufacturerID(ManufacturerOfType(i_typeID));
    return CEffectGroupMuSh::FillProductInfo(i_typeID, o_info);
}

int32_t CQuanburyAvid::ForwardTypeRequest(ZvTypeRequest* io_request)
{
    // A null request has no type ID to read; it goes on to the base class, which decides the
    // answer.
    if (io_request)
        SetManufacturerID(ManufacturerOfType(io_request->typeID));
    return CEffectGroupMuSh::ForwardTypeRequest(io_request);
}

int32_t CQuanburyAvid::ForwardTypeGestaltRequest(ZvTypeRequest* io_request)
{
    if (io_request)
        SetManufacturerID(ManufacturerOfType(io_request->typeID));
    return CEffectGroupMuSh::ForwardTypeGestaltRequest(io_request);
}

// Both types of a product share one base, so they share a page table: 'k4R1' and 'k4T1' both give
// 400. A type not listed gives 0.
int16_t CQuanburyAvid::GetResourceIDBase(uint32_t i_typeID)
{
    switch (i_typeID) {
    case FourCC("eqAS"):
    case FourCC("eqMS"): return 300;
    case FourCC("k4R1"):
    case FourCC("k4T1"): return 400;
    case FourCC("wqR1"):
    case FourCC("wqM1"): return 500;
    case FourCC("dpV3"):
    case FourCC("dpM3"): return 600;
    case FourCC("qj2R"):
    case FourCC("qj2M"): return 700;
    case FourCC("satA"):
    case FourCC("satM"): return 800;
    case FourCC("ixR1"):
    case FourCC("ixT1"): return 900;
    default: return 0;
    }
}

// A null buffer of capacity 0 makes the load only report the count, the same one GetPageTable
// checks the host's buffer against.
int32_t CQuanburyAvid::GetPageTableSize(uint32_t i_typeID, uint32_t* o_count)
{
    if (!o_count)
        return HostErr::kBadParam;
    *o_count = LoadBundleResource(nullptr, 0, zovud::GetPlugInBundle(), GetResourceIDBase(i_typeID), c_pageTableType);
    return 0;
}

int32_t CQuanburyAvid::GetPageTable(uint32_t i_typeID, void* o_buffer, uint32_t i_capacity, uint32_t* o_count)
{
    if (!o_count)
        return HostErr::kBadParam;
    // The count is stored before the capacity check, so a refused host still learns the size it
    // needs: a count of 120 with a capacity of 100 answers kBadParam and leaves 120 in o_count.
    const uint32_t count = LoadBundleResource(o_buffer, i_capacity, zovud::GetPlugInBundle(),
                                              GetResourceIDBase(i_typeID), c_pageTableType);
    *o_count = count;
    // The host's buffer must hold the table and its terminating zero; a smaller
    // one was left untouched.
    if (count > 1 && (!o_buffer || i_capacity < count))
        return HostErr::kBadParam;
    return 0;
}

void* CQuanburyAvid::LookupProductEntry(const char* i_name) const
{
    return FindDrumToolEntry(i_name);
}
