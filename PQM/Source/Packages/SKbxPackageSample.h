#pragma once
// What the package writer needs to know of one layer of the sample sets: the
// paths of its one or two channel files, its key (for messages), whether its
// audio came from memory, and for such a sample the loaded audio and the
// channel files' descriptions. The plug-in object fills one per layer from its
// sets; the writer only reads them.
#include <sndfile.h>

#include <string>
#include <vector>

struct SKbxPackageSample {
    std::string m_path[2];                           // channel 1 empty for mono
    std::string m_key;
    bool m_inMemory = false;
    const std::vector<float>* m_loaded[2] = {nullptr, nullptr};  // loaded data per channel
    SF_INFO m_info[2] = {};                          // file info per channel

    bool HasChannel1Path() const { return !m_path[1].empty(); }
};
