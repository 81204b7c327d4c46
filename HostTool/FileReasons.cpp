#include "HostTool/FileReasons.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostSim/HostError.h"

namespace hosttool {

std::string UnopenableReason(const std::string& i_path)
{
    const int fd = open(i_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    close(fd);
    return folder ? "it is a folder" : "";
}

void CheckReadable(const std::string& i_path)
{
    if (const std::string reason = UnopenableReason(i_path); !reason.empty())
        throw hostsim::HostError("cannot open '" + i_path + "': " + reason);
}

std::string LibraryReason(const std::string& i_text)
{
    std::string text = i_text;
    for (const char* framing : {"System error : ", "Error : "})
        if (text.rfind(framing, 0) == 0)
            text.erase(0, std::strlen(framing));
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

namespace {

// What libsndfile noted as it opened the last file, "" when it noted nothing.
std::string OpeningLog()
{
    std::string log(16384, '\0');
    sf_command(nullptr, SFC_GET_LOG_INFO, log.data(), int(log.size()));
    log.resize(log.find('\0'));
    return log;
}

// The number on the line of the summary libsndfile notes of what it found
// ("Sample rate : 0"), -1 when there is no such line.
long SummaryNumber(const std::string& i_log, const std::string& i_field)
{
    const size_t at = i_log.rfind("\n " + i_field);
    if (at == std::string::npos)
        return -1;
    const size_t colon = i_log.find(':', at);
    return colon == std::string::npos ? -1 : std::strtol(i_log.c_str() + colon + 1, nullptr, 10);
}

// Why libsndfile could not read the header of a file it recognised, in the
// host's words, where its log tells: the file ends before the size its
// container declares, or before the header does, or a field libsndfile
// needs is 0; "" when the log does not tell.
std::string HeaderFailure(const std::string& i_name, const std::string& i_log)
{
    const std::string cut = i_name + " ends inside its header: it is cut short or damaged";
    // "RIFF : 9636 (should be 30)": the container declares more than the
    // file holds.
    static const std::regex c_container(R"((?:^|\n)(?:RIFF|RIFX|RF64|FORM|riff)\s*:\s*(\d+)\s*\(should be (\d+)\))");
    std::smatch match;
    if (std::regex_search(i_log, match, c_container) && match[1].length() < 18 && match[2].length() < 18 &&
        std::stoll(match[2].str()) < std::stoll(match[1].str()))
        return cut;
    // The summary closes the log of a header libsndfile read to its end.
    if (i_log.find("\n Sample rate :") == std::string::npos)
        return "";
    if (i_log.find("psf_fread returned short count") != std::string::npos)
        return cut;
    if (SummaryNumber(i_log, "Sample rate") == 0)
        return i_name + " declares a sample rate of 0 Hz: its header is damaged";
    if (SummaryNumber(i_log, "Channels") == 0)
        return i_name + " declares no channels: its header is damaged";
    return i_name + " declares no encoding that libsndfile knows: its header is damaged";
}

} // namespace

std::string AudioOpenFailure(const std::string& i_name, const std::string& i_path)
{
    const int error = sf_error(nullptr);
    const std::string text = LibraryReason(sf_strerror(nullptr));
    const std::string log = OpeningLog();
    if (i_path != "-") {
        if (const std::string reason = UnopenableReason(i_path); !reason.empty())
            return "cannot open '" + i_path + "': " + reason;
    }
    if (error != SF_ERR_SYSTEM && error != SF_ERR_UNRECOGNISED_FORMAT && error != SF_ERR_UNSUPPORTED_ENCODING)
        if (const std::string reason = HeaderFailure(i_name, log); !reason.empty())
            return reason;
    switch (error) {
    case SF_ERR_UNRECOGNISED_FORMAT:
        return "cannot read " + i_name + ": it is in no audio format that libsndfile reads";
    case SF_ERR_UNSUPPORTED_ENCODING:
        return "cannot read " + i_name + ": its samples are in an encoding that libsndfile cannot decode";
    case SF_ERR_MALFORMED_FILE:
        return "cannot read " + i_name + ": its header is damaged";
    default:
        return "cannot read " + i_name + (text.empty() ? std::string() : ": " + text);
    }
}

} // namespace hosttool
