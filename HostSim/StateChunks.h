#pragma once
// An instance's state as the workstation keeps it: the chunks the instance
// lists, saved, restored and compared through the bundle; and the session
// file that holds the chunks of a session's instances.
//
// Session file (little-endian): "ZVSN", version 1, instance count; for each
// instance its type ID and chunk count, then for each chunk its ID, its
// length and its bytes (the whole chunk, header included). A file that does
// not have this form is refused with a clear error.
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

class Instance;
class SafeFile;

struct StateChunk {
    uint32_t id = 0;
    std::string name;
    std::vector<uint8_t> bytes;
};

struct ChunkInfo {
    uint32_t id = 0;
    std::string name;
};

std::vector<ChunkInfo> ListChunks(Instance& io_instance);
// Saves one chunk; answers the bundle's status (-7083: nothing to save).
int32_t SaveChunk(Instance& io_instance, uint32_t i_id, StateChunk* o_chunk);
// Every chunk that has something to save, in the instance's order; any
// other failure throws HostError.
std::vector<StateChunk> SaveState(Instance& io_instance);
int32_t RestoreChunk(Instance& io_instance, const StateChunk& i_chunk);

// What a restore answered: the bundle's status and, for a refusal, its one
// line of reason; for a restore taken, one line per stored value the instance
// clamped into its control's range.
struct RestoreReport {
    int32_t status = 0;
    std::string reason;
    std::vector<std::string> clamped;
};
RestoreReport RestoreChunkReporting(Instance& io_instance, const StateChunk& i_chunk);
// "restoring chunk 'ID': <code>: <reason>", the ID's control bytes escaped.
std::string DescribeRefusal(const StateChunk& i_chunk, const RestoreReport& i_report);

// Restores every chunk in order; throws HostError (with the bundle's code)
// naming the chunk the instance refused and why. The clamped values of all
// chunks go to o_clamped when it is given.
void RestoreState(Instance& io_instance, const std::vector<StateChunk>& i_chunks,
                  std::vector<std::string>* o_clamped = nullptr);
int32_t CompareChunk(Instance& io_instance, const StateChunk& i_chunk, bool* o_matches);

struct SessionInstance {
    uint32_t typeID = 0;
    std::vector<StateChunk> chunks;
};

void WriteSession(const std::string& i_path, const std::vector<SessionInstance>& i_instances);
// The same into an open file, which the caller closes and puts in place.
void WriteSession(SafeFile& io_file, const std::vector<SessionInstance>& i_instances);
std::vector<SessionInstance> ReadSession(const std::string& i_path);

} // namespace hostsim
