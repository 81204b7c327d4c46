#include "HostTool/StagedOutputs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "HostSim/HostError.h"
#include "HostSim/TemporaryFiles.h"

namespace hosttool {

StagedOutputs::~StagedOutputs()
{
    for (const Output& output : m_outputs)
        if (!output.scratch.empty()) {
            ::unlink(output.scratch.c_str());
            hostsim::ForgetTemporary(output.scratchSlot);
        }
}

hostsim::SafeFile& StagedOutputs::Open(const std::string& i_target)
{
    m_outputs.push_back({std::make_unique<hostsim::SafeFile>(i_target), ""});
    return *m_outputs.back().file;
}

std::string StagedOutputs::WriterPath(const std::string& i_target)
{
    hostsim::SafeFile& file = Open(i_target);
    if (!file.InPlace()) {
        // The writer replaces the empty temporary file whole.
        file.Close();
        return file.TemporaryPath();
    }
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "zovud-host.XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        file.Fail(std::string("no scratch file: ") + std::strerror(errno));
    ::close(fd);
    m_outputs.back().scratch = pattern;
    m_outputs.back().scratchSlot = hostsim::RegisterTemporary(pattern);
    return pattern;
}

void StagedOutputs::AlsoPlace(std::function<void()> i_place)
{
    m_alsoPlace.push_back(std::move(i_place));
}

void StagedOutputs::PlaceAll()
{
    for (Output& output : m_outputs) {
        if (output.scratch.empty()) {
            if (output.file->Stream())
                output.file->Close();
            continue;
        }
        const std::unique_ptr<FILE, int (*)(FILE*)> scratch(std::fopen(output.scratch.c_str(), "rb"), &std::fclose);
        if (!scratch)
            output.file->Fail(std::strerror(errno));
        char bytes[65536];
        size_t got = 0;
        while ((got = std::fread(bytes, 1, sizeof bytes, scratch.get())) > 0)
            output.file->Write(bytes, got);
        if (std::ferror(scratch.get()) != 0)
            output.file->Fail("its bytes could not be read back");
        output.file->Close();
    }
    for (Output& output : m_outputs)
        output.file->Place();
    for (const auto& place : m_alsoPlace)
        place();
}

} // namespace hosttool
