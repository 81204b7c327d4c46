#include "Common/QGfx/CFreeType.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include FT_MODULE_H

#include "Common/QGfx/SFreeTypeFaceCompare.h"
#include "Platform/Gestalt.h"

namespace {

struct SFontTableRow {
    const char* m_path;
    int32_t m_faceIndex;
    // Older file forms, taken on systems before 10.5 and before 10.6; null
    // where the platform ships one form only.
    const char* m_before105;
    const char* m_before106;
};

// The system's font indices on Debian's font packages. Each row keeps the
// role of its index: 0 the Helvetica-metric sans, 1 the default interface
// sans, 2 the Japanese face, 3, 10 and 12 monospaced, 4 and 5 the humanist
// sans (one typeface in two rows, as its two file containers were), 6 the wide
// screen sans, 7, 8 and 11 the pictograph font, 9 the dingbats, 13 no file.
constexpr const char* c_dejavu = "/usr/share/fonts/truetype/dejavu/";
constexpr SFontTableRow c_fontTable[CFreeType::c_fontCount] = {
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0, nullptr, nullptr},
    {"DejaVuSans.ttf", 0, nullptr, nullptr},
    {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf", 0, nullptr, nullptr},
    {"DejaVuSansMono.ttf", 0, nullptr, nullptr},
    {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", 0, nullptr, nullptr},
    {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", 0, nullptr, nullptr},
    {"DejaVuSans.ttf", 0, nullptr, nullptr},
    {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", 0, nullptr, nullptr},
    {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", 0, nullptr, nullptr},
    {"/usr/share/fonts/opentype/urw-base35/D050000L.otf", 0, nullptr,
     "/usr/share/fonts/type1/urw-base35/D050000L.t1"},
    {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", 0, nullptr, nullptr},
    {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", 0, nullptr, nullptr},
    {"DejaVuSansMono.ttf", 0, nullptr, nullptr},
    {"", 0, nullptr, nullptr},
};

std::string FullPath(const char* i_path)
{
    std::string path(i_path);
    // Bare names live in the DejaVu folder.
    if (!path.empty() && path.front() != '/')
        path = std::string(c_dejavu) + path;
    return path;
}

struct SFreeTypeState {
    FT_Library m_library = nullptr;
    FTC_Manager m_manager = nullptr;
    FTC_SBitCache m_sbitCache = nullptr;
    FTC_CMapCache m_cmapCache = nullptr;
    int32_t m_instances = 0;
    std::optional<std::vector<SFreeTypeFontFile>> m_override;
};

// The loader's two lists, empty at load. Constant-initialised, they exist
// before any handle is made and outlast every static that could hold one;
// the last handle to go empties both, the face records before FreeType
// shuts down.
// Every face record made; a record lives until the last handle goes.
constinit std::vector<std::unique_ptr<SFreeTypeFace>> g_fontFaces;
// The font files by font index, built when the first handle starts.
constinit std::vector<SFreeTypeFontFile> g_fontFiles;

SFreeTypeState& State()
{
    static SFreeTypeState state;
    return state;
}

// FreeType truncations toward zero, kept inside 32 bits for absurd sizes.
int32_t TruncToInt32(double i_value)
{
    if (!(i_value == i_value))
        return 0;
    if (i_value >= 2147483647.0)
        return 2147483647;
    if (i_value <= -2147483648.0)
        return -2147483647 - 1;
    return int32_t(i_value);
}

// FreeType's caches read parts of fresh records they never wrote: with
// recycled heap memory a lookup can miss a glyph it holds and render it
// again. Every block the library gets is therefore handed out zeroed.
void* ZeroedAlloc(FT_Memory, long i_size)
{
    return std::calloc(1, size_t(i_size));
}

void ZeroedFree(FT_Memory, void* i_block)
{
    std::free(i_block);
}

void* ZeroedRealloc(FT_Memory, long i_currentSize, long i_newSize, void* i_block)
{
    void* block = std::realloc(i_block, size_t(i_newSize));
    if (block != nullptr && i_newSize > i_currentSize)
        std::memset(static_cast<char*>(block) + i_currentSize, 0, size_t(i_newSize - i_currentSize));
    return block;
}

FT_MemoryRec_ g_zeroedMemory = {nullptr, ZeroedAlloc, ZeroedFree, ZeroedRealloc};

FT_Error StartLibrary(FT_Library* o_library)
{
    const FT_Error error = FT_New_Library(&g_zeroedMemory, o_library);
    if (error != 0)
        return error;
    FT_Add_Default_Modules(*o_library);
    FT_Set_Default_Properties(*o_library);
    return 0;
}

} // namespace

CFreeType::CFreeType()
{
    SFreeTypeState& state = State();
    if (state.m_library == nullptr) {
        FT_Library library = nullptr;
        if (StartLibrary(&library) == 0) {
            state.m_library = library;
            // No request data: the face requester reads the font table,
            // which outlives the handle that started the manager.
            if (FTC_Manager_New(library, 0, 0, 0, &CFreeType::RequestFace, nullptr, &state.m_manager) == 0) {
                if (FTC_SBitCache_New(state.m_manager, &state.m_sbitCache) != 0)
                    state.m_sbitCache = nullptr;
                if (FTC_CMapCache_New(state.m_manager, &state.m_cmapCache) != 0)
                    state.m_cmapCache = nullptr;
            } else {
                state.m_manager = nullptr;
            }
        }
    }
    BuildFontList();
    ++state.m_instances;
}

CFreeType::~CFreeType()
{
    SFreeTypeState& state = State();
    --state.m_instances;
    if (state.m_instances == 0) {
        if (state.m_library != nullptr) {
            g_fontFaces.clear();
            if (state.m_manager != nullptr)
                FTC_Manager_Done(state.m_manager);
            FT_Done_Library(state.m_library);
            state.m_library = nullptr;
            state.m_manager = nullptr;
            state.m_sbitCache = nullptr;
            state.m_cmapCache = nullptr;
        }
        g_fontFiles.clear();
    }
}

std::vector<SFreeTypeFontFile> CFreeType::MakeFontList(std::optional<int32_t> i_systemVersion)
{
    const bool before105 = i_systemVersion.has_value() && *i_systemVersion < 0x1050;
    const bool before106 = i_systemVersion.has_value() && *i_systemVersion < 0x1060;
    std::vector<SFreeTypeFontFile> list;
    list.reserve(size_t(c_fontCount));
    for (const SFontTableRow& row : c_fontTable) {
        const char* path = row.m_path;
        if (before105 && row.m_before105 != nullptr)
            path = row.m_before105;
        else if (before106 && row.m_before106 != nullptr)
            path = row.m_before106;
        list.push_back({FullPath(path), row.m_faceIndex});
    }
    return list;
}

void CFreeType::BuildFontList()
{
    SFreeTypeState& state = State();
    if (!g_fontFiles.empty())
        return;
    if (state.m_override.has_value()) {
        g_fontFiles = *state.m_override;
        return;
    }
    int32_t version = 0;
    std::optional<int32_t> systemVersion;
    if (zovud::Gestalt(zovud::kGestaltSystemVersion, &version) == zovud::kGestaltNoError)
        systemVersion = version;
    g_fontFiles = MakeFontList(systemVersion);
}

const std::vector<SFreeTypeFontFile>& CFreeType::FontList()
{
    return g_fontFiles;
}

size_t CFreeType::FaceCount()
{
    return g_fontFaces.size();
}

void CFreeType::SetFontListOverride(std::optional<std::vector<SFreeTypeFontFile>> i_list)
{
    State().m_override = std::move(i_list);
}

FT_Error CFreeType::RequestFace(FTC_FaceID i_faceID, FT_Library i_library, FT_Pointer, FT_Face* o_face)
{
    *o_face = nullptr;
    const int32_t requested = SFreeTypeFace::IndexForFaceID(i_faceID);
    if (requested < 0 || size_t(requested) >= g_fontFiles.size())
        return FT_Err_Invalid_Argument;

    // A missing file falls back to the entry before it, down to entry 0.
    FT_Error error = FT_Err_Cannot_Open_Resource;
    int32_t opened = requested;
    for (; opened >= 0; --opened) {
        const SFreeTypeFontFile& file = g_fontFiles[size_t(opened)];
        if (file.m_path.empty()) {
            error = FT_Err_Cannot_Open_Resource;
            continue;
        }
        error = FT_New_Face(i_library, file.m_path.c_str(), FT_Long(file.m_faceIndex), o_face);
        if (error == 0)
            break;
        *o_face = nullptr;
    }
    if (error != 0)
        return error;

    const FT_Encoding encoding = opened == c_appleRomanIndex ? FT_ENCODING_APPLE_ROMAN : FT_ENCODING_UNICODE;
    error = FT_Select_Charmap(*o_face, encoding);
    if (error != 0) {
        // A face without the character map the table asks for is unusable;
        // it must not be left open behind the cache manager's back.
        FT_Done_Face(*o_face);
        *o_face = nullptr;
    }
    return error;
}

SFreeTypeFace* CFreeType::GetFace(int32_t i_fontIndex, double i_size)
{
    if (i_fontIndex < 0 || size_t(i_fontIndex) >= g_fontFiles.size())
        return nullptr;
    // A size that is not a number never matches its own record, so each
    // request would add one.
    if (!std::isfinite(i_size))
        return nullptr;
    if (SFreeTypeFace* face = FindFace(i_fontIndex, i_size))
        return face;
    return CreateFace(i_fontIndex, i_size);
}

SFreeTypeFace* CFreeType::FindFace(int32_t i_fontIndex, double i_size)
{
    const SFreeTypeFaceCompare key(i_fontIndex, i_size);
    for (const std::unique_ptr<SFreeTypeFace>& face : g_fontFaces) {
        if (key.Matches(*face))
            return face.get();
    }
    return nullptr;
}

SFreeTypeFace* CFreeType::CreateFace(int32_t i_fontIndex, double i_size)
{
    SFreeTypeState& state = State();
    if (state.m_library == nullptr || state.m_manager == nullptr)
        return nullptr;
    if (i_fontIndex < 0 || size_t(i_fontIndex) >= g_fontFiles.size())
        return nullptr;

    g_fontFaces.push_back(
        std::make_unique<SFreeTypeFace>(i_size, i_fontIndex, state.m_sbitCache, state.m_cmapCache));
    SFreeTypeFace* record = g_fontFaces.back().get();

    // A face that cannot be loaded keeps its record, so the next request for
    // this index and size finds it (and gets no glyphs from it).
    FT_Face face = nullptr;
    if (FTC_Manager_LookupFace(state.m_manager, SFreeTypeFace::FaceIDForIndex(i_fontIndex), &face) != 0 ||
        face == nullptr)
        return nullptr;

    if (face->units_per_EM != 0) {
        const double scale = i_size * 72.0 / (double(face->units_per_EM) * 72.0);
        record->m_ascender = TruncToInt32(double(face->ascender) * scale);
        record->m_descender = TruncToInt32(double(face->descender) * scale);
        record->m_lineHeight = TruncToInt32(double(face->height) * scale);
    }
    return record;
}

FT_Face CFreeType::LookupFTFace(int32_t i_fontIndex)
{
    SFreeTypeState& state = State();
    if (state.m_manager == nullptr || i_fontIndex < 0 || size_t(i_fontIndex) >= g_fontFiles.size())
        return nullptr;
    FT_Face face = nullptr;
    if (FTC_Manager_LookupFace(state.m_manager, SFreeTypeFace::FaceIDForIndex(i_fontIndex), &face) != 0)
        return nullptr;
    return face;
}
