#pragma once
// Why a file the host reads cannot be read, in the host's own words: the
// system's reason for a file that does not open ("No such file or
// directory"), or what libsndfile found wrong with one that does.
#include <string>

namespace hosttool {

// The system's reason why i_path cannot be opened for reading ("it is a
// folder" for a folder); "" when it can.
std::string UnopenableReason(const std::string& i_path);

// Throws HostError "cannot open 'PATH': REASON" when i_path cannot be
// opened for reading.
void CheckReadable(const std::string& i_path);

// libsndfile's text for an error without its "System error : " or
// "Error : " framing and its closing full stop, so that the system's reason
// reads as the host's other messages do ("No space left on device").
std::string LibraryReason(const std::string& i_text);

// The one line for an audio file libsndfile did not open (i_name as
// messages name it, "audio file 'x.wav'"; i_path "-" for standard input);
// call it right after the failed open.
std::string AudioOpenFailure(const std::string& i_name, const std::string& i_path);

} // namespace hosttool
