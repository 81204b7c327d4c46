#pragma once
// The font manager. Every CFreeType is a handle on one process-wide state:
// the FreeType library with its cache manager, small-bitmap and
// character-map caches, the table of font files addressed by font index, and
// the face records (one per font index and point size ever asked for). The
// first handle starts it all, the last one to go shuts it down.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include "Common/QGfx/SFreeTypeFace.h"

// One entry of the font table: a font file and the face to open inside it.
// An empty path is an entry without a file of its own.
struct SFreeTypeFontFile {
    std::string m_path;
    int32_t m_faceIndex = 0;
};

class CFreeType {
public:
    // Font indices run from 0 to c_fontCount - 1.
    static constexpr int32_t c_fontCount = 14;
    // The entry whose face is opened with the Apple Roman character map.
    static constexpr int32_t c_appleRomanIndex = 11;

    CFreeType();
    virtual ~CFreeType();

    CFreeType(const CFreeType&) = delete;
    CFreeType& operator=(const CFreeType&) = delete;

    // The face record for a font index and point size, made on first use;
    // null for an index outside the table, when FreeType could not start or
    // when the face cannot be loaded the first time it is asked for.
    SFreeTypeFace* GetFace(int32_t i_fontIndex, double i_size);
    SFreeTypeFace* FindFace(int32_t i_fontIndex, double i_size);
    SFreeTypeFace* CreateFace(int32_t i_fontIndex, double i_size);

    // The font table for a system version (packed decimal, as the platform's
    // version query answers it); without a known version the current forms
    // are used.
    static std::vector<SFreeTypeFontFile> MakeFontList(std::optional<int32_t> i_systemVersion);

    // The table in use (empty while no handle exists).
    static const std::vector<SFreeTypeFontFile>& FontList();
    // The number of face records held.
    static size_t FaceCount();
    // The FreeType face the cache manager holds for a font index, after the
    // fallback to lower entries; null when none opens.
    static FT_Face LookupFTFace(int32_t i_fontIndex);

    // Replaces the table that the next start-up builds (tests point entries
    // at missing or special files); nullopt goes back to the system's table.
    static void SetFontListOverride(std::optional<std::vector<SFreeTypeFontFile>> i_list);

private:
    static void BuildFontList();
    static FT_Error RequestFace(FTC_FaceID i_faceID, FT_Library i_library, FT_Pointer i_requestData,
                                FT_Face* o_face);
};
