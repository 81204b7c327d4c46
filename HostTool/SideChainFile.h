#pragma once
// A side chain fed from a mono file, as process and editor take it with
// --sidechain FILE: the file is checked against the input it plays beside,
// the instances' side-chain input is connected, and the file is read block
// by block with the input, silence after its end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostTool/AudioFiles.h"

namespace hostsim {
class Instance;
}

namespace hosttool {

class SideChainFile {
public:
    // Opens the file and connects the side chain of every instance (the
    // channels of a multi-mono insert share it). Throws HostError when the
    // type takes no side chain, the file is not mono at i_rate (the input's
    // rate), or an instance refuses the connection.
    SideChainFile(const std::string& i_path, int32_t i_rate, const std::vector<hostsim::Instance*>& io_instances);

    AudioReader& Reader() { return *m_reader; }
    // The next i_frames frames: the file's, then silence once it has ended
    // (a file that ends before the frames it declares fails then).
    const std::vector<float>& Next(size_t i_frames);

private:
    std::unique_ptr<AudioReader> m_reader;
    std::vector<std::vector<float>> m_block;
    bool m_ended = false;
};

} // namespace hosttool
