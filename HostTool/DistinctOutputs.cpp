#include "HostTool/DistinctOutputs.h"

#include "HostSim/SafeFile.h"
#include "HostTool/Usage.h"

namespace hosttool {

void RefuseSharedOutputs(const std::vector<NamedOutput>& i_outputs)
{
    std::vector<std::string> written(i_outputs.size());
    for (size_t k = 0; k < i_outputs.size(); ++k) {
        const std::string& path = *i_outputs[k].path;
        if (path.empty())
            continue;
        written[k] = path == "-" ? path : hostsim::SafeFile::WrittenPath(path);
        for (size_t j = 0; j < k; ++j) {
            if (written[j] != written[k])
                continue;
            const std::string both = std::string(i_outputs[j].option) + " and " + i_outputs[k].option;
            if (path == "-")
                throw UsageError(both + " cannot both write standard output");
            throw UsageError(both + " name one file ('" + *i_outputs[j].path +
                             (*i_outputs[j].path == path ? "" : "' and '" + path) + "'): give each its own");
        }
    }
}

} // namespace hosttool
