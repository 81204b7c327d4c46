#pragma once
// How much audio a file's header declares against how much the file holds,
// for every format libsndfile reads. libsndfile reads a file that declares
// more than it holds as far as its data goes, and notes what the header said
// in its log; each format notes it in its own words.
#include <cstdint>
#include <sndfile.h>
#include <string>

namespace hosttool {

struct SAudioExtent {
    // The frames the header declares; -1 when it does not say.
    int64_t declared = -1;
    // The frames the file holds, where libsndfile would hand out more than
    // that (it fills the missing part of some formats with what it finds);
    // -1 when what libsndfile reads is what the file holds.
    int64_t held = -1;
    // What the file ends before ("the end of its Ogg stream"), where its
    // format marks its end and the mark is missing; "" when it is there or
    // the format has none.
    std::string endsBefore;
};

// i_path names the file some checks read bytes of, through i_fd when it is
// open on it (-1: opened by name; "-" with a descriptor that is no file: a
// stream, whose bytes are not read). Throws HostError, naming i_name, for a
// header that ends or is damaged before its audio, and for audio that ends
// inside a frame.
SAudioExtent AudioExtent(SNDFILE* i_file, const SF_INFO& i_info, const std::string& i_name,
                         const std::string& i_path, int i_fd);

// Bytes per frame of the uncompressed encodings, 0 for the others.
int64_t BytesPerFrame(const SF_INFO& i_info);

} // namespace hosttool
