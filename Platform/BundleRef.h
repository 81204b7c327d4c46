#pragma once
// The plug-in's own bundle: the folder <bundle> that holds Contents/Linux/<bundle
// library> and Contents/Resources. The library keeps the one the host loaded;
// tests make their own over any folder.
#include <string>

namespace zovud {

struct BundleRef {
    std::string root;  // <bundle>; empty: no bundle known

    std::string ResourceFolder() const { return root.empty() ? std::string() : root + "/Contents/Resources"; }
};

// The bundle that holds the code calling this, found from this library's own
// file (<bundle>/Contents/Linux/<file>.so). Empty root when the code is not
// inside a bundle (a test binary, say).
BundleRef BundleOfThisCode();

} // namespace zovud
