/*
 * Finds a plug-in type by its four-character ID in one pass over the host's types, keeping the
 * first match that ignores case and the nearest ID as fallbacks. If neither an exact nor a folded
 * match exists, it throws with a hint.
 */
#include "HostTool/TypeLookup.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/NoCase.h"
#include "HostTool/NearestName.h"
#include "HostTool/Usage.h"

namespace hosttool {

using hostsim::Lower;

const hostsim::TypeInfo& FindTypeNamed(const hostsim::Host& i_host, const std::string& i_text)
{
    const hostsim::TypeInfo* folded = nullptr;
    const hostsim::TypeInfo* nearest = nullptr;
    size_t nearestDistance = 0;
    for (const hostsim::TypeInfo& type : i_host.Types()) {
        const std::string id = zovud::FourCCToString(type.typeID);
        // Returns even if a folded match was seen earlier, so IDs that differ only in case stay
        // distinguishable.
        if (id == i_text)
            return type;
        if (!folded && Lower(id) == Lower(i_text))
            folded = &type;
        const size_t distance = EditDistance(Lower(id), Lower(i_text));
        // Strictly less: on a tie the earlier type stays.
        if (!nearest || distance < nearestDistance) {
            nearest = &type;
            nearestDistance = distance;
        }
    }
    if (folded)
        return *folded;
    std::string hint = " (zovud-host list shows them)";
    // Beyond two edits a guess would mislead, so the hint names the list command instead.
    if (nearest && nearestDistance <= 2)
        hint = " (did you mean '" + zovud::FourCCToString(nearest->typeID) + "', " + nearest->typeName + "?)";
    if (i_text.size() != 4)
        throw UsageError("option '--type' needs a four-character type ID, not '" + i_text + "'" + hint);
    throw UsageError("the bundle has no type '" + i_text + "'" + hint);
}

} // namespace hosttool
