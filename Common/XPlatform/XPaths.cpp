#include "Common/XPlatform/XPaths.h"

FSRef PathToFSRef(const std::string& i_path)
{
    // Every POSIX path, with or without ':', names its item directly here.
    FSRef ref;
    zovud::MakeFileRef(i_path, ref);
    return ref;
}

int32_t FSRefToPath(const FSRef& i_ref, std::string& o_path)
{
    if (!zovud::FileRefPath(i_ref, o_path) || o_path.size() > 4095) {
        o_path.clear();
        return c_fileNotFound;
    }
    return 0;
}
