/*
 * Drives a bundle through entries looked up by name and keeps the list of types it offers. Load
 * and LoadLinked both pass through Adopt, which enumerates the types and sets the session's rate,
 * so a failed load leaves neither a bundle nor types behind. Services gather in a shared table
 * that is handed to the bundle at loading, which is why offers come first. The straight questions
 * return the bundle's status, while enumeration and CreateInstance turn a failure into a
 * HostError. Instances share ownership of the bundle and can outlive both Unload and the host.
 */
#include "HostSim/Host.h"

#include <cstdlib>

#include "HostABI/FourCC.h"
#include "HostABI/ProcessEntries.h"
#include "HostABI/TestTypes.h"
#include "HostSim/AudioRender.h"
#include "HostSim/HostError.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

std::string DefaultBundlePath()
{
    // A variable that is set but empty counts as unset, so the built-in path is used then too.
    if (const char* path = std::getenv("ZOVUD_BUNDLE"); path && *path)
        return path;
    return ZOVUD_DEFAULT_BUNDLE;
}

namespace {
int32_t AnswerYes(void*)
{
    return 1;
}
} // namespace

Host::Host(std::string i_bundlePath)
    : m_bundlePath(std::move(i_bundlePath)), m_services(std::make_shared<ServiceTable>())
{
    // Only the exact text "1" makes the offer; "0", "true" or an unset variable leave the table as
    // it is.
    if (const char* offer = std::getenv("ZOVUD_TEST_TYPES"); offer && std::string(offer) == "1")
        OfferTestTypes(true);
}

void Host::OfferTestTypes(bool i_offer)
{
    // The offer is withdrawn by removing the entry, not by installing one that answers 0.
    if (i_offer)
        m_services->AddFunction(ZV_SERVICE_OFFER_TEST_TYPES, &AnswerYes);
    else
        m_services->Remove(ZV_SERVICE_OFFER_TEST_TYPES);
}

CriticalSections& Host::UseCriticalSections(bool i_wrapCallbacks)
{
    // The record is made once and then reused, so references from earlier calls stay valid and a
    // later call only installs it again with its own i_wrapCallbacks. KeepAlive gives the service
    // table a share in it, because a bundle kept loaded by an instance may still use the sections
    // after this host is gone.
    if (!m_sections) {
        m_sections = std::make_shared<CriticalSections>();
        m_services->KeepAlive(m_sections);
    }
    m_sections->Install(*m_services, i_wrapCallbacks);
    return *m_sections;
}

void Host::Idle(Instance& io_instance, int32_t i_ticks)
{
    // The count advances before the call, so a new host's first tick is number 1. A tick the
    // bundle fails has already been counted when the exception leaves, and the remaining ones are
    // not run.
    for (int32_t i = 0; i < i_ticks; ++i)
        Check(io_instance.Idle(++m_tick), "idle");
}

Host::~Host() = default;

void Host::Load()
{
    // Loading again while a bundle is held does nothing; Unload has to come first to get a fresh
    // one.
    if (!m_bundle)
        Adopt(std::make_shared<LoadedBundle>(m_bundlePath, m_services));
}

void Host::Adopt(std::shared_ptr<LoadedBundle> i_bundle)
{
    // The member must be set before the steps below, since they reach the bundle through Bundle(),
    // which throws while it is empty.
    m_bundle = std::move(i_bundle);
    try {
        Enumerate();
        Check(SetSampleRate(c_defaultSampleRate), "setting the session's sample rate");
    } catch (...) {
        // Enumerate may have stopped halfway through the list. Clearing both members makes
        // IsLoaded answer false and lets a later Load start over.
        m_types.clear();
        m_bundle.reset();
        throw;
    }
}

void Host::LoadLinked(ZvNewPlugInFn i_open, ZvClosePlugInFn i_close)
{
    if (!m_bundle)
        Adopt(std::make_shared<LoadedBundle>(i_open, i_close, m_services));
}

void Host::Unload()
{
    // Pointers from FindType are invalid after this. Instances are not affected, as each has its
    // own TypeInfo copy and its own share of the bundle.
    m_types.clear();
    m_bundle.reset();
}

const LoadedBundle& Host::Bundle() const
{
    if (!m_bundle)
        throw HostError("no bundle is loaded");
    return *m_bundle;
}

void Host::Enumerate()
{
    int32_t count = 0;
    Check(Bundle().Require<ZvCountTypesFn>(ZV_ENTRY_COUNT_TYPES)(Bundle().Group(), &count), "counting types");
    // The list is rebuilt in the bundle's order, and each entry stores its index because
    // CreateInstance asks for a type by index, not by ID.
    m_types.clear();
    for (int32_t i = 0; i < count; ++i)
        m_types.push_back(Describe(i));
}

// The order of the queries matters: the spec supplies the IDs that the product information and the
// type requests are keyed by. Any failure throws, so a type is never listed half filled. Messages
// name the type by index until its ID is known, then by its four characters.
TypeInfo Host::Describe(int32_t i_index) const
{
    TypeInfo info;
    info.index = i_index;
    ZvTypeSpec spec{};
    Check(GetTypeSpec(i_index, &spec), "type " + std::to_string(i_index));
    info.manufacturerID = spec.manufacturerID;
    info.productID = spec.productID;
    info.typeID = spec.typeID;
    const std::string name = "type '" + zovud::FourCCToString(spec.typeID) + "'";
    ZvProductInfo product{};
    Check(FillProductInfo(spec.typeID, &product), name + " product information");
    info.manufacturerName = product.manufacturerName;
    info.productName = product.productName;
    info.typeName = product.typeName;
    auto ask = [&](uint32_t i_selector, int32_t i_argument = 0) {
        int32_t answer = 0;
        Check(TypeRequest(spec.manufacturerID, spec.typeID, i_selector, i_argument, &answer), name + " query");
        return answer;
    };
    info.kind = ask(ZV_TYPE_KIND);
    // Answers travel as signed 32-bit numbers. The cast restores codes with the top bit set: an
    // answer of -2147483648 becomes 0x80000000.
    info.category = uint32_t(ask(ZV_TYPE_CATEGORY));
    info.secondaryID = uint32_t(ask(ZV_TYPE_SECONDARY_ID));
    info.inputFormat = ask(ZV_TYPE_INPUT_FORMAT);
    info.outputFormat = ask(ZV_TYPE_OUTPUT_FORMAT);
    info.sideChainFormat = ask(ZV_TYPE_SIDECHAIN_FORMAT);
    info.inputChannels = ask(ZV_TYPE_INPUT_CHANNELS);
    info.outputChannels = ask(ZV_TYPE_OUTPUT_CHANNELS);
    info.typeValue = ask(ZV_TYPE_VALUE);
    info.hasFactory = ask(ZV_TYPE_HAS_FACTORY) != 0;
    return info;
}

// The first match wins if an ID occurs twice. The pointer leads into m_types, so it holds only
// until the types are cleared or enumerated again.
const TypeInfo* Host::FindType(uint32_t i_typeID) const
{
    for (const TypeInfo& type : m_types)
        if (type.typeID == i_typeID)
            return &type;
    return nullptr;
}

int32_t Host::FindTypeIndexBySpec(const ZvTypeSpec& i_spec, int32_t* o_index) const
{
    return Bundle().Require<ZvFindTypeIndexBySpecFn>(ZV_ENTRY_FIND_TYPE_INDEX_BY_SPEC)(Bundle().Group(), &i_spec,
                                                                                        o_index);
}

int32_t Host::GetTypeSpec(int32_t i_index, ZvTypeSpec* o_spec) const
{
    return Bundle().Require<ZvGetTypeSpecFn>(ZV_ENTRY_GET_TYPE_SPEC)(Bundle().Group(), i_index, o_spec);
}

int32_t Host::FillProductInfo(uint32_t i_typeID, ZvProductInfo* o_info) const
{
    return Bundle().Require<ZvFillProductInfoFn>(ZV_ENTRY_FILL_PRODUCT_INFO)(Bundle().Group(), i_typeID, o_info);
}

int32_t Host::TypeRequest(uint32_t i_manufacturerID, uint32_t i_typeID, uint32_t i_selector, int32_t i_argument,
                          int32_t* o_answer) const
{
    ZvTypeRequest request{i_manufacturerID, i_typeID, i_selector, i_argument, 0};
    // The bundle writes its answer into the request itself, whose last field starts at 0. That
    // field is copied out whatever the status, so callers must check the status before using the
    // answer.
    const int32_t status =
        Bundle().Require<ZvTypeRequestFn>(ZV_ENTRY_TYPE_REQUEST)(Bundle().Group(), &request);
    if (o_answer)
        *o_answer = request.answer;
    return status;
}

int32_t Host::TypeGestaltRequest(uint32_t i_manufacturerID, uint32_t i_typeID, int32_t i_gestalt,
                                 int32_t* o_answer) const
{
    // The selector is fixed here and the gestalt takes the argument's place; the request then goes
    // to an entry of its own.
    ZvTypeRequest request{i_manufacturerID, i_typeID, ZV_TYPE_GESTALT, i_gestalt, 0};
    const int32_t status =
        Bundle().Require<ZvTypeRequestFn>(ZV_ENTRY_TYPE_GESTALT_REQUEST)(Bundle().Group(), &request);
    if (o_answer)
        *o_answer = request.answer;
    return status;
}

int32_t Host::SetSampleRate(int32_t i_rate) const
{
    return Bundle().Require<ZvSetGroupValueFn>(ZV_ENTRY_SET_GROUP_VALUE)(Bundle().Group(), i_rate);
}

int32_t Host::ResourceIDBase(uint32_t i_typeID, int16_t* o_base) const
{
    return Bundle().Require<ZvGetResourceIDBaseFn>(ZV_ENTRY_GET_RESOURCE_ID_BASE)(Bundle().Group(), i_typeID,
                                                                                   o_base);
}

// Asks twice, first for the size and then for the contents. The table's status is that of the last
// call made.
PageTable Host::ReadPageTable(uint32_t i_typeID) const
{
    PageTable table;
    table.status = Bundle().Require<ZvGetPageTableSizeFn>(ZV_ENTRY_GET_PAGE_TABLE_SIZE)(Bundle().Group(), i_typeID,
                                                                                         &table.count);
    // The size includes the terminating zero, so 1 means an empty table and 0 means none.
    // Returning here also keeps the count - 1 below from wrapping round.
    if (table.status != 0 || table.count <= 1)
        return table;
    std::vector<uint8_t> buffer(table.count);
    uint32_t count = 0;
    table.status = Bundle().Require<ZvGetPageTableFn>(ZV_ENTRY_GET_PAGE_TABLE)(
        Bundle().Group(), i_typeID, buffer.data(), uint32_t(buffer.size()), &count);
    // The bytes are kept only when both calls agree on the size: with 9 from each, 8 bytes remain
    // once the zero is dropped. Otherwise bytes stays empty while count shows the second answer,
    // so a zero status alone does not prove there is a table.
    if (table.status == 0 && count == table.count) {
        buffer.resize(count - 1);
        table.bytes = std::move(buffer);
    }
    table.count = count;
    return table;
}

std::unique_ptr<Instance> Host::CreateInstance(uint32_t i_typeID) const
{
    const TypeInfo* type = FindType(i_typeID);
    const std::string name = "type '" + zovud::FourCCToString(i_typeID) + "'";
    if (!type)
        throw HostError("the bundle has no " + name, -7055);
    ZvProcess* process = nullptr;
    const int32_t status =
        Bundle().Require<ZvCreateProcessFn>(ZV_ENTRY_CREATE_PROCESS)(Bundle().Group(), type->index, &process);
    // A zero status without a process counts as a failure too. The bundle's own reason is added
    // only when the status is non-zero.
    if (status != 0 || !process) {
        std::string why = DescribeHostCode(status);
        if (const std::string reason = LastBundleError(Bundle()); status != 0 && !reason.empty())
            why += ": " + reason;
        if (!type->hasFactory)
            why += "; this build has no process for " + name;
        throw HostError("cannot create an instance of " + name + ": " + why, status);
    }
    // The Instance takes over the process only once its constructor has finished. That constructor
    // can throw while asking for the channels, and its destructor does not run then, so the
    // process is destroyed here. Find is used because a throwing lookup would replace the original
    // error.
    try {
        return std::make_unique<Instance>(m_bundle, process, *type);
    } catch (...) {
        if (const auto destroy = Bundle().Find<ZvDestroyProcessFn>(ZV_ENTRY_DESTROY_PROCESS))
            destroy(process);
        throw;
    }
}

} // namespace hostsim
