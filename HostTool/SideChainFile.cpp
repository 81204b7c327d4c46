/*
 * Checks a side-chain file, connects it to the instances and hands out its audio in blocks. The
 * constructor makes its checks before it connects anything, so a refused file leaves the instances
 * unconnected. Next then fills one reused block per call, and m_ended keeps it from reading again
 * after the file's end.
 */
#include "HostTool/SideChainFile.h"

#include <algorithm>

#include "HostABI/FourCC.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostTool/ControlSettings.h"

namespace hosttool {

using hostsim::HostError;

SideChainFile::SideChainFile(const std::string& i_path, int32_t i_rate,
                             const std::vector<hostsim::Instance*>& io_instances)
{
    if (!io_instances.empty() && io_instances.front()->Type().sideChainFormat == 0)
        throw HostError("type '" + zovud::FourCCToString(io_instances.front()->Type().typeID) +
                        "' takes no side-chain input");
    m_reader = std::make_unique<AudioReader>(i_path);
    if (m_reader->Channels() != 1)
        throw HostError("side-chain file '" + i_path + "' has " + ChannelCount(m_reader->Channels()) +
                        "; the side chain takes 1");
    if (m_reader->SampleRate() != i_rate)
        throw HostError("side-chain file '" + i_path + "' runs at " + std::to_string(m_reader->SampleRate()) +
                        " Hz; the input runs at " + std::to_string(i_rate) + " Hz");
    for (hostsim::Instance* each : io_instances)
        if (const int32_t status = each->SetSideChain(true))
            throw HostError("connecting the side chain: " + DescribeStatus(*each, status), status);
}

const std::vector<float>& SideChainFile::Next(size_t i_frames)
{
    // The caller gets a reference to this block, so its samples hold only until the next call.
    m_block.resize(1);
    m_block[0].assign(i_frames, 0.0f);
    if (!m_ended && i_frames > 0) {
        const size_t got = m_reader->Read(m_block, i_frames);
        // A short read marks the end: 200 frames got of 512 leave 312 of silence. A file that ends
        // exactly on a block is found out by the next call, which gets 0.
        m_ended = got < i_frames;
        if (m_ended)
            m_reader->CheckComplete();
        std::fill(m_block[0].begin() + long(got), m_block[0].end(), 0.0f);
    }
    return m_block[0];
}

} // namespace hosttool
