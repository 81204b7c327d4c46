#include "HostTool/FileReasons.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

std::string AudioOpenFailure(const std::string& i_name, const std::string& i_path)
{
    const int error = sf_error(nullptr);
    const std::string text = LibraryReason(sf_strerror(nullptr));
    if (i_path != "-") {
        if (const std::string reason = UnopenableReason(i_path); !reason.empty())
            return "cannot open '" + i_path + "': " + reason;
    }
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
