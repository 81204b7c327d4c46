#pragma once
// What the example makers share on their command lines: -h/--help and
// --version, refused options, and the output format a file name's
// extension asks for.
#include <cstdio>
#include <cstring>
#include <sndfile.h>
#include <string>
#include <strings.h>

namespace example {

constexpr const char* c_version = "1.1";

// -1 when the arguments hold no help or version request (the caller goes
// on), else the exit status after answering it: help on standard output,
// or an option the tool does not take refused (status 2).
inline int CommonOptions(int argc, char** argv, const char* i_tool, const char* i_usage,
                         const char* const* i_options = nullptr)
{
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
            std::fputs(i_usage, stdout);
            return 0;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::printf("%s %s\n", i_tool, c_version);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (word[0] != '-' || word[1] == '\0')
            continue;
        bool known = false;
        for (const char* const* option = i_options; option && *option; ++option)
            known = known || std::strcmp(word, *option) == 0;
        if (!known) {
            std::fprintf(stderr, "%s: unknown option '%s' (try: %s --help)\n", i_tool, word, i_tool);
            return 2;
        }
    }
    return -1;
}

// The libsndfile format for a file name's extension (.wav float, .flac and
// .aiff 24-bit), 0 when it names none of these.
inline int FormatForPath(const std::string& i_path)
{
    const size_t dot = i_path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : i_path.substr(dot + 1);
    if (strcasecmp(extension.c_str(), "wav") == 0)
        return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (strcasecmp(extension.c_str(), "flac") == 0)
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (strcasecmp(extension.c_str(), "aiff") == 0 || strcasecmp(extension.c_str(), "aif") == 0)
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
    return 0;
}

} // namespace example
