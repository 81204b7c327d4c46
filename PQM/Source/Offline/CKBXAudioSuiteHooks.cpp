// The drum tool process's smaller host hooks: the name suffix, the busy
// query, files dragged onto the window, and the chunk-pair operations.
#include <cstring>

#include "PQM/Source/CKBX.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"
#include "PQM/Source/Window/CKBXUI.h"
#include "HostLibrary/CDAEError.h"
#include "Platform/FileRef.h"

// Answers the host's smaller calls and finds chunks by type in a pair. A drag works through shared
// state: DragEnter empties the path list, each DragFile call records its code and may add one
// path, and DragDrop imports the list if the last code was 0. The paths stay readable after the
// drop until the next drag begins. The pair lookups share one search, and a chunk found there is
// restored through SetChunk like one from the host.
int32_t CKBXAudioSuite::AppendNameSuffix(char* io_name, int32_t i_capacity)
{
    if (!io_name || i_capacity <= 0)
        return 0;
    const size_t capacity = size_t(i_capacity);
    // A name without a NUL inside the buffer gives a length equal to the capacity, which then
    // fails the fit test. "Kick" needs 4 + 4 + 1 = 9 bytes, so a buffer of 8 leaves it unchanged.
    const size_t length = strnlen(io_name, capacity);
    const size_t suffix = std::strlen(c_suffix);
    // The name, the suffix and the terminating NUL must all fit.
    if (length + suffix + 1 > capacity)
        return 0;
    std::memcpy(io_name + length, c_suffix, suffix + 1);
    return 0;
}

int32_t CKBXAudioSuite::QueryBusy()
{
    const CKBXUI* ui = Context().ui;
    // Only an existing window with the arrow cursor answers 0; having no window counts as busy.
    return ui && ui->GetCursorKind() == CKBXUI::c_arrowCursor ? 0 : c_busy;
}

int32_t CKBXAudioSuite::DragEnter(bool* o_accept)
{
    m_droppedPaths.clear();
    if (o_accept)
        *o_accept = true;
    if (CKBXUI* ui = Context().ui)
        ui->SetLayersEnabled(true);
    return 0;
}

int32_t CKBXAudioSuite::DragFile(int32_t i_code, const char* i_file, bool* o_accepted)
{
    // The code is stored before any early return, because DragDrop looks at the last one: a final
    // file with a non-zero code stops the import of the paths already gathered.
    m_dropCode = i_code;
    if (o_accepted)
        *o_accepted = false;
    if (i_code != 0)
        return 0;
    zovud::FileRef ref{};
    if (!i_file || !zovud::MakeFileRef(i_file, ref))
        return c_fileNotFound;
    std::string path;
    if (!zovud::FileRefPath(ref, path))
        return c_fileNotFound;
    if (path.size() >= c_maxPathBytes)
        return c_pathTooLong;
    m_droppedPaths.push_back(path);
    if (o_accepted)
        *o_accepted = true;
    return 0;
}

int32_t CKBXAudioSuite::DragDrop(int32_t i_first, int32_t i_second)
{
    CKBXUI* ui = Context().ui;
    if (i_first >= 1 && i_second >= 1 && m_dropCode == 0 && ui) {
        const int32_t set = ui->GetActiveLayer();
        if (set >= 0 && !m_droppedPaths.empty() && Context().plugIn)
            Context().plugIn->ImportSampleFiles(m_droppedPaths, set, false);
    }
    // The layers are switched off again whether or not anything was imported, undoing what
    // DragEnter did.
    if (ui)
        ui->SetLayersEnabled(false);
    return 0;
}

// Handing a pair over changes no state of its own.
bool CKBXAudioSuite::SetChunkPair(const SKbxChunkPair&) { return true; }
bool CKBXAudioSuite::ApplyChunkPair(const SKbxChunkPair&) { return true; }

namespace {
// A chunk's type is its sixth word, its size its first, both in host order.
const std::vector<uint8_t>* ChunkOfType(uint32_t i_type, const SKbxChunkPair& i_pair)
{
    // The first chunk is tried before the second, so it wins if both have the type. One under 24
    // bytes cannot hold the sixth word and is passed over.
    for (const std::vector<uint8_t>* chunk : {&i_pair.first, &i_pair.second}) {
        if (chunk->size() < 24)
            continue;
        uint32_t type = 0;
        std::memcpy(&type, chunk->data() + 20, 4);
        if (type == i_type)
            return chunk;
    }
    return nullptr;
}
} // namespace

int64_t CKBXAudioSuite::GetChunkSizeInPair(uint32_t i_type, const SKbxChunkPair& i_pair)
{
    const std::vector<uint8_t>* chunk = ChunkOfType(i_type, i_pair);
    if (!chunk)
        return 0;
    uint32_t size = 0;
    std::memcpy(&size, chunk->data(), 4);
    // A size word larger than the bytes held gives 0: 48 in a 40-byte chunk answers 0, while 40 in
    // a 48-byte chunk answers 40.
    return size <= chunk->size() ? int64_t(size) : 0;
}

const void* CKBXAudioSuite::FindChunkInPair(uint32_t i_type, const SKbxChunkPair& i_pair)
{
    const std::vector<uint8_t>* chunk = ChunkOfType(i_type, i_pair);
    return chunk ? chunk->data() : nullptr;
}

bool CKBXAudioSuite::SetChunkFromPair(uint32_t i_type, const SKbxChunkPair& i_pair)
{
    const std::vector<uint8_t>* chunk = ChunkOfType(i_type, i_pair);
    if (!chunk)
        return false;
    SetChunk(i_type, chunk->data(), uint32_t(chunk->size()));
    return true;
}
