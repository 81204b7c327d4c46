#include "HostTool/TypeLookup.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/NoCase.h"
#include "HostTool/Usage.h"

namespace hosttool {

using hostsim::Lower;

namespace {

// Edits (insert, delete, replace) from one text to the other.
size_t Distance(const std::string& i_a, const std::string& i_b)
{
    std::vector<size_t> row(i_b.size() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= i_a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= i_b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (i_a[i - 1] == i_b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

const hostsim::TypeInfo& FindTypeNamed(const hostsim::Host& i_host, const std::string& i_text)
{
    const hostsim::TypeInfo* folded = nullptr;
    const hostsim::TypeInfo* nearest = nullptr;
    size_t nearestDistance = 0;
    for (const hostsim::TypeInfo& type : i_host.Types()) {
        const std::string id = zovud::FourCCToString(type.typeID);
        if (id == i_text)
            return type;
        if (!folded && Lower(id) == Lower(i_text))
            folded = &type;
        const size_t distance = Distance(Lower(id), Lower(i_text));
        if (!nearest || distance < nearestDistance) {
            nearest = &type;
            nearestDistance = distance;
        }
    }
    if (folded)
        return *folded;
    std::string hint = " (zovud-host list shows them)";
    if (nearest && nearestDistance <= 2)
        hint = " (did you mean '" + zovud::FourCCToString(nearest->typeID) + "', " + nearest->typeName + "?)";
    if (i_text.size() != 4)
        throw UsageError("option '--type' needs a four-character type ID, not '" + i_text + "'" + hint);
    throw hostsim::HostError("the bundle has no type '" + i_text + "'" + hint);
}

} // namespace hosttool
