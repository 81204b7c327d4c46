#pragma once
// The first bytes of standard input, looked at before anything reads them:
// what they begin as decides whether the stream is read as it comes, kept
// whole in a temporary file first, or refused.
#include <string>
#include <string_view>

namespace hosttool {

struct SInputHead {
    // False when standard input is no pipe: nothing was looked at.
    bool peeked = false;
    // Up to the bytes asked for, still unread in the pipe.
    std::string bytes;
    // Whether the stream ended within them (its writer has gone).
    bool whole = false;
};

// Up to i_bytes of what the pipe i_fd carries, left in it. Waits for them,
// or for the stream's end; a writer that pauses before them leaves fewer
// (never fewer than the 12 bytes a format is told by, unless the stream
// ends first).
SInputHead PeekPipe(int i_fd, size_t i_bytes);

// The bytes a stream's format is told by.
constexpr size_t c_formatMarkBytes = 12;

// Whether i_head (a stream's first c_formatMarkBytes or more) begins as a
// format libsndfile reads: it looks for these marks at a file's start.
bool BeginsAsAudio(std::string_view i_head);

// Whether libsndfile reads the format that begins with i_head from a pipe
// as it reads it from a file: AU, WAV and AIFF do. The others it reads
// only by seeking (FLAC, Ogg, CAF, VOC), or reads short or without the
// checks a file's length allows.
bool StreamsThroughAPipe(std::string_view i_head);

} // namespace hosttool
