// Fonts of the GDI subset on FreeType, found through fontconfig and the process's registered files.
#include "Platform/Direct3D9/GdiFontFace.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinBase.h"
#include "Platform/Direct3D9/WinGdiFontTesting.h"
#include "Platform/Files/FilePath.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
// FreeType's library, fontconfig and the tables below are shared by every thread.
std::recursive_mutex g_lock;
// Created by the first LibraryReady call; it stays null after a failure, so the next call tries
// again.
FT_Library g_library = nullptr;

// One face of a file added by AddFontResourceA. A collection gives several entries with the same
// path and different indexes.
struct RegisteredFile
{
    std::string path;
    int index;
    std::vector<std::string> families; // folded
};
std::vector<RegisteredFile> g_registered;
// The handles CreateFontIndirectA has given out. An HFONT is the GdiFontFace pointer itself, so a
// handle is looked up here before it is treated as one.
std::set<const void *> g_fonts;
// The font selected into each device context; a font listed here cannot be deleted.
std::map<const void *, HFONT> g_selected;
// For device contexts without a selected font. It is not in g_fonts, so it cannot be selected or
// deleted by handle.
std::unique_ptr<GdiFontFace> g_defaultFont;

constexpr int32_t DEFAULT_CELL_HEIGHT = 16;
constexpr int32_t MAX_HEIGHT = 1024;

// Call with g_lock held, before any use of FreeType or fontconfig. FcInit returns at once when the
// configuration is already loaded.
bool LibraryReady()
{
    if (!g_library && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
    return g_library && FcInit();
}

// Converts through UTF-16, calling each conversion twice: first for the size, then for the text.
// Lengths are explicit, so no terminator is counted. Empty input and a failed conversion both give
// an empty string.
std::string Utf8FromAcp(const char *text, size_t length)
{
    if (length == 0)
        return {};
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, int(length), nullptr, 0);
    if (wide <= 0)
        return {};
    std::u16string units(size_t(wide), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, int(length), reinterpret_cast<LPWSTR>(units.data()), wide);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(units.data()), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(units.data()), wide, out.data(), bytes, nullptr, nullptr);
    return out;
}

// Face names match as GDI's do, without regard to the case of Latin letters.
std::string Folded(std::string name)
{
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

// The file fontconfig matches for the pattern (consumed); false when it has none.
bool MatchPattern(FcPattern *pattern, std::string &path, int &index)
{
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    // Fontconfig returns the nearest font it has, so success does not prove that the family or
    // character asked for is there.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8 *file = nullptr;
    int faceIndex = 0;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found)
    {
        // The string belongs to the match, so it is copied before the match is destroyed.
        path = reinterpret_cast<const char *>(file);
        index = FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) == FcResultMatch ? faceIndex : 0;
    }
    FcPatternDestroy(match);
    return found;
}

// The faces the game asks for by their Windows names, on the files of the packages the project
// installs (fonts-dejavu-core), so that what it draws does not hang on whatever the machine's
// fontconfig aliases those names to (another package's metric twin of "Arial", say). A file that is
// missing is asked of fontconfig by the family it holds.
struct MappedFace
{
    const char *name; // folded
    const char *file;
    const char *family;
};
constexpr char DEJAVU_SANS[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Names here must be lower case, since they are compared with folded ones. The family serves both
// as the query when the file is missing and as the name NoteStandIn expects.
const MappedFace g_mappedFaces[] = {
    {"", DEJAVU_SANS, "DejaVu Sans"}, // the system's font
    {"arial", DEJAVU_SANS, "DejaVu Sans"},     {"ms ui gothic", DEJAVU_SANS, "DejaVu Sans"},
    {"ms gothic", DEJAVU_SANS, "DejaVu Sans"}, {"gulim", DEJAVU_SANS, "DejaVu Sans"},
};

bool FindByFamily(const std::string &family, std::string &path, int &index)
{
    FcPattern *pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    return MatchPattern(pattern, path, index);
}

// A face that covers Korean, whatever the name: fonts-nanum's where nothing else is installed. The
// syllable asked for outweighs any family a configuration binds.
bool FindKorean(std::string &path, int &index)
{
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *chars = FcCharSetCreate();
    // U+AC00 is the first Hangul syllable. The pattern holds its own hold on the set, so ours is
    // released right away.
    FcCharSetAddChar(chars, 0xAC00);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    FcLangSet *langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8 *>("ko"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    return MatchPattern(pattern, path, index);
}

// The registered files first, then a Korean face for the Hangul character set, then the table,
// then fontconfig by the name. mapped tells whether the name was left aside; wanted is the family
// the file should hold (empty for a registered file and a Korean face, which are taken as found).
bool FindFace(const std::string &family, BYTE charSet, std::string &path, int &index, bool &mapped, std::string &wanted)
{
    const std::string folded = Folded(family);
    mapped = false;
    wanted.clear();
    // Searched from the newest entry back, so of two registered files with the same family the
    // later one wins.
    for (auto it = g_registered.rbegin(); it != g_registered.rend(); ++it)
        if (std::find(it->families.begin(), it->families.end(), folded) != it->families.end())
        {
            path = it->path;
            index = it->index;
            return true;
        }
    // Set before the Korean face and the table, which both put the name aside, and cleared again
    // for the plain search. "Arial" with the default character set ends at the table with wanted
    // "DejaVu Sans"; "Gulim" with HANGUL_CHARSET normally ends at FindKorean with wanted empty.
    mapped = true;
    if (charSet == HANGUL_CHARSET && FindKorean(path, index))
        return true;
    for (const MappedFace &face : g_mappedFaces)
        if (folded == face.name)
        {
            wanted = face.family;
            // Opened only to learn whether the file is there and readable.
            if (FILE *file = std::fopen(face.file, "rb"))
            {
                std::fclose(file);
                path = face.file;
                index = 0;
                return true;
            }
            return FindByFamily(face.family, path, index);
        }
    mapped = false;
    wanted = family;
    return FindByFamily(family, path, index);
}

// Which face stood in for which, said once a pair: without the packaged faces or a Korean font
// fontconfig gives whatever it has (another family, boxes for Hangul), which would otherwise show
// only on the screen. asked is the name as the game gave it, in its code page.
std::set<std::string> g_standInsNoted;

void NoteStandIn(const std::string &asked, const std::string &wanted, bool hangul, FT_Face face,
                 const std::string &path)
{
    const std::string drawn = face->family_name ? face->family_name : "";
    std::string line;
    // Glyph index 0 is the missing-glyph box, so a face that gives it for U+AC00 is taken to have
    // no Hangul.
    if (hangul && FT_Get_Char_Index(face, 0xAC00) == 0)
        line = "Font \"" + asked + "\": no installed face holds Hangul; \"" + drawn + "\" (" + path +
               ") draws it as boxes\n";
    else if (!wanted.empty() && Folded(drawn) != Folded(wanted))
        line =
            "Font \"" + asked + "\": \"" + wanted + "\" is not installed; \"" + drawn + "\" (" + path + ") stands in\n";
    // The whole line is the key, so the same name drawn from another file is logged again; insert
    // reports true only the first time.
    if (!line.empty() && g_standInsNoted.insert(line).second)
        OutputDebugStringA(line.c_str());
}

// Returns a face the caller must close with FT_Done_Face, or null. Bitmap-only faces are refused
// because Open and Fallback set arbitrary sizes. Call with g_lock held.
FT_Face OpenFace(const std::string &path, int index)
{
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, path.c_str(), index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face))
    {
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return face;
}

// Unpacks a FreeType bitmap into one coverage byte per pixel with no padding between rows.
void CopyBitmap(const FT_Bitmap &bitmap, GdiGlyph &glyph)
{
    glyph.width = int32_t(bitmap.width);
    glyph.rows = int32_t(bitmap.rows);
    glyph.coverage.assign(size_t(glyph.width) * size_t(glyph.rows), 0);
    for (int32_t y = 0; y < glyph.rows; ++y)
    {
        const unsigned char *row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
        uint8_t *out = glyph.coverage.data() + size_t(y) * size_t(glyph.width);
        // Monochrome rows hold eight pixels a byte, leftmost in the high bit: x = 10 is byte 1
        // shifted right by 5, and a set bit becomes 255.
        for (int32_t x = 0; x < glyph.width; ++x)
            out[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
    }
}

// Takes back the ownership that CreateFontIndirectA gave to the handle. FALSE means the object is
// not one of these fonts or is still selected into a device context.
BOOL DeleteFontHandle(HGDIOBJ object)
{
    // Declared outside the locked block, so the font is destroyed after this lock is released;
    // ~Faces takes it again for itself.
    std::unique_ptr<GdiFontFace> font;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (!g_fonts.count(object))
            return FALSE;
        for (const auto &selected : g_selected)
            if (selected.second == object)
                return FALSE;
        g_fonts.erase(object);
        font.reset(static_cast<GdiFontFace *>(object));
    }
    return TRUE;
}

// Without this a dead context would keep its font from being deleted, and a new one with the same
// handle value would inherit the selection.
void ForgetDc(HDC dc)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_selected.erase(dc);
}

// Fonts are deleted, and device contexts forgotten, through GDI's own calls.
const bool g_hooked = (PlatformGdiSetForeignObjects(DeleteFontHandle, ForgetDc), true);
} // namespace

// The FreeType side of one font: the primary face, the fallbacks opened for characters it lacks,
// and the sizes they share. It owns all these faces.
struct GdiFontFace::Faces
{
    FT_Face primary = nullptr;
    std::string path; // of the primary face's file
    std::string family;
    // Sizes are 26.6 fixed point, so 16 pixels is stored as 1024. Fallbacks are set to the same
    // values to match the primary face.
    FT_F26Dot6 ppemX = 0;
    FT_F26Dot6 ppemY = 0;
    int32_t ascent = 0;
    int32_t cell = 0;
    std::map<std::string, FT_Face> fallbacks; // by file and index; null when it did not open

    // Closing a face changes the shared library, hence the lock.
    ~Faces()
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        for (auto &fallback : fallbacks)
            if (fallback.second)
                FT_Done_Face(fallback.second);
        if (primary)
            FT_Done_Face(primary);
    }
    // Finds a face for a character the primary one lacks, with the font's family as a preference.
    // The result can still lack the character, so Glyph checks again. The faces stay owned by this
    // object.
    FT_Face Fallback(char32_t ch)
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        FcPattern *pattern = FcPatternCreate();
        FcCharSet *chars = FcCharSetCreate();
        FcCharSetAddChar(chars, FcChar32(ch));
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcCharSetDestroy(chars);
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
        std::string path;
        int index = 0;
        if (!MatchPattern(pattern, path, index))
            return nullptr;
        const std::string key = path + '#' + std::to_string(index);
        // Characters that lead to the same file and index share one face. A null entry records a
        // file that failed, so it is not opened again.
        auto found = fallbacks.find(key);
        if (found != fallbacks.end())
            return found->second;
        FT_Face face = OpenFace(path, index);
        if (face && FT_Set_Char_Size(face, ppemX, ppemY, 72, 72) != 0)
        {
            FT_Done_Face(face);
            face = nullptr;
        }
        fallbacks[key] = face;
        return face;
    }
};

GdiFontFace::GdiFontFace(std::unique_ptr<Faces> faces) : m_pFaces(std::move(faces))
{
}

GdiFontFace::~GdiFontFace() = default;

// Finds and opens a face, then turns the GDI height and width into FreeType sizes. Returns null
// when no usable face is found or its metrics or size cannot be used.
std::unique_ptr<GdiFontFace> GdiFontFace::Open(const LOGFONTA &logFont)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!LibraryReady())
        return nullptr;
    // Owns the faces from here on, so each early return closes what was opened. ~Faces then locks
    // g_lock a second time on this thread, which is why the mutex is recursive.
    auto faces = std::make_unique<Faces>();
    // A name that fills the whole array has no terminator, so the length is bounded.
    faces->family = Utf8FromAcp(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
    std::string path;
    int index = 0;
    bool mapped = false;
    std::string wanted;
    if (!FindFace(faces->family, logFont.lfCharSet, path, index, mapped, wanted) ||
        !(faces->primary = OpenFace(path, index)))
    {
        // A face that will not open gives way to the installed default.
        if (!FindFace("", DEFAULT_CHARSET, path, index, mapped, wanted) || !(faces->primary = OpenFace(path, index)))
            return nullptr;
    }
    faces->path = path;
    FT_Face face = faces->primary;
    NoteStandIn(std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE)), wanted,
                logFont.lfCharSet == HANGUL_CHARSET, face, path);
    // The fallbacks follow the face drawn, not a Windows name the machine may alias.
    if (mapped)
        faces->family = face->family_name ? face->family_name : "";
    const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Version 0xFFFF marks an OS/2 table that the font does not really have. The Windows ascent
    // and descent are preferred, as GDI builds its cell from them; otherwise the face's own values
    // serve, where the descender is negative and is therefore subtracted.
    const bool winMetrics = os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0;
    const double ascent = winMetrics ? os2->usWinAscent : face->ascender;
    const double cellUnits = winMetrics ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    const double em = face->units_per_EM;
    if (cellUnits <= 0 || em <= 0)
        return nullptr;
    int32_t height = logFont.lfHeight == 0 ? DEFAULT_CELL_HEIGHT : logFont.lfHeight;
    height = std::clamp(height, -MAX_HEIGHT, MAX_HEIGHT);
    // A positive height is that of the cell, a negative one that of the em. With an em of 2048 and
    // a cell of 2560 units, 32 gives 32 * 2048 / 2560 = 25.6 pixels per em, and -32 gives 32.
    const double ppem = height > 0 ? height * em / cellUnits : -height;
    double ppemX = ppem;
    // A positive width asks for an average character width: 10 with an average of 1024 units in an
    // em of 2048 gives 20 pixels per em across. Otherwise the face keeps its proportions.
    if (logFont.lfWidth > 0 && os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        ppemX = std::min<double>(logFont.lfWidth, MAX_HEIGHT) * em / os2->xAvgCharWidth;
    faces->ppemX = FT_F26Dot6(std::lround(ppemX * 64.0));
    faces->ppemY = FT_F26Dot6(std::lround(ppem * 64.0));
    // At 72 dots per inch a point is a pixel, so the sizes count as pixels.
    if (FT_Set_Char_Size(face, faces->ppemX, faces->ppemY, 72, 72) != 0)
        return nullptr;
    faces->ascent = int32_t(std::lround(ascent * ppem / em));
    // A requested cell height is kept exactly; for an em height it is worked out, so -32 in the
    // example above gives 2560 * 32 / 2048 = 40.
    faces->cell = height > 0 ? height : int32_t(std::lround(cellUnits * ppem / em));
    return std::unique_ptr<GdiFontFace>(new GdiFontFace(std::move(faces)));
}

// The handle is only compared, never followed, so null or another kind of object gives null. The
// pointer is good until the font is deleted.
GdiFontFace *GdiFontFace::FromHandle(HFONT font)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    return g_fonts.count(font) ? reinterpret_cast<GdiFontFace *>(font) : nullptr;
}

// Turns text in the ANSI code page into code points. A count of -1 means NUL-terminated; 0 or
// anything below -1 gives an empty string.
std::u32string GdiFontFace::Decode(const char *text, int count)
{
    std::u32string out;
    if (!text || count == 0 || count < -1)
        return out;
    // Never past the count, nor past a NUL before it.
    const size_t length = count == -1 ? std::strlen(text) : strnlen(text, size_t(count));
    if (length == 0 || length > size_t(INT32_MAX))
        return out;
    const int wide = MultiByteToWideChar(CP_ACP, 0, text, int(length), nullptr, 0);
    if (wide <= 0)
        return out;
    std::u16string units(size_t(wide), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, int(length), reinterpret_cast<LPWSTR>(units.data()), wide);
    for (size_t i = 0; i < units.size(); ++i)
    {
        char32_t ch = units[i];
        // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half
        // without its partner is dropped, as is U+FFFD, the mark of undecodable bytes.
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (ch >= 0xD800 && ch < 0xE000)
            continue;
        if (ch != 0xFFFD)
            out.push_back(ch);
    }
    return out;
}

int32_t GdiFontFace::Ascent() const
{
    return m_pFaces->ascent;
}

int32_t GdiFontFace::CellHeight() const
{
    return m_pFaces->cell;
}

// Renders a glyph on first use and keeps it by code point. The blank entry is stored first, so a
// character that fails to render stays blank with no advance and is not tried again.
const GdiGlyph &GdiFontFace::Glyph(char32_t ch)
{
    auto found = m_Glyphs.find(ch);
    if (found != m_Glyphs.end())
        return found->second;
    GdiGlyph &glyph = m_Glyphs[ch];
    glyph = GdiGlyph{0, 0, 0, 0, 0, {}};
    if (ch < 0x20)
        return glyph; // control characters take no room
    FT_Face face = m_pFaces->primary;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));
    // Index 0 means the face lacks the character. If the fallback lacks it too, index is still 0
    // and the primary face draws its box.
    if (index == 0)
    {
        face = m_pFaces->Fallback(ch);
        index = face ? FT_Get_Char_Index(face, FT_ULong(ch)) : 0;
        if (index == 0)
            face = m_pFaces->primary; // the face's own missing-glyph box
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    // The advance is in 1/64 pixel and is rounded to the nearest whole one: 600 gives 632 >> 6 =
    // 9, and 608 gives 10.
    glyph.advance = int32_t((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    CopyBitmap(slot->bitmap, glyph);
    return glyph;
}

// Adds up the advances of [begin, end) without kerning. DrawTextA moves its pen by the same
// advances, so measured and drawn widths agree.
int32_t GdiFontFace::LineWidth(const std::u32string &line, size_t begin, size_t end)
{
    int32_t width = 0;
    for (size_t i = begin; i < end && i < line.size(); ++i)
        width += Glyph(line[i]).advance;
    return width;
}

// Names the primary face's file only, not those of fallbacks; empty when the handle is not a font.
std::string PlatformGdiFontFile(HFONT font)
{
    const GdiFontFace *face = GdiFontFace::FromHandle(font);
    return face ? face->m_pFaces->path : std::string();
}

void PlatformGdiForgetStandIns()
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_standInsNoted.clear();
}

// Makes each face of the file available to FindFace and returns how many were added, 0 on failure.
int AddFontResourceA(LPCSTR fileName)
{
    if (!fileName)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!LibraryReady())
        return 0;
    // The system names font files by Windows paths, as every file it opens.
    const std::string native = PlatformPath(fileName);
    const std::string path = Utf8FromAcp(native.c_str(), native.size());
    if (path.empty())
        return 0;
    // Starts at 1 so that the first query runs; FcFreeTypeQuery then stores the file's real face
    // count, which extends the loop for a collection.
    int faces = 0, count = 1;
    for (int index = 0; index < count; ++index)
    {
        FcPattern *pattern =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(path.c_str()), unsigned(index), nullptr, &count);
        if (!pattern)
            break;
        RegisteredFile file{path, index, {}};
        FcChar8 *family = nullptr;
        for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n)
            file.families.push_back(Folded(reinterpret_cast<const char *>(family)));
        FcPatternDestroy(pattern);
        // FindFace looks only by family, so a face without one could not be found and is not
        // counted.
        if (file.families.empty())
            continue;
        g_registered.push_back(std::move(file));
        ++faces;
    }
    return faces;
}

BOOL RemoveFontResourceA(LPCSTR fileName)
{
    if (!fileName)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const std::string native = PlatformPath(fileName);
    // Converted exactly as in AddFontResourceA, or the paths would not compare equal. Fonts
    // already open keep their own FreeType face.
    const std::string path = Utf8FromAcp(native.c_str(), native.size());
    const size_t before = g_registered.size();
    g_registered.erase(std::remove_if(g_registered.begin(), g_registered.end(),
                                      [&](const RegisteredFile &file) { return file.path == path; }),
                       g_registered.end());
    return g_registered.size() != before;
}

HFONT CreateFontIndirectA(const LOGFONTA *logFont)
{
    if (!logFont)
        return nullptr;
    std::unique_ptr<GdiFontFace> font = GdiFontFace::Open(*logFont);
    if (!font)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // Inserted before release, so the font is still owned here if the insertion throws.
    g_fonts.insert(font.get());
    return reinterpret_cast<HFONT>(font.release());
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!dc)
        return nullptr;
    if (!g_fonts.count(object))
    {
        // Bitmaps, pens and brushes are the drawing layer's.
        const PlatformGdiDrawHooks *draw = PlatformGdiGetDrawHooks();
        return draw && draw->select ? draw->select(dc, object) : nullptr;
    }
    // Creates an empty entry for a new context, so its first selection returns null as the
    // previous font.
    HFONT &selected = g_selected[dc];
    HGDIOBJ previous = selected;
    selected = static_cast<HFONT>(object);
    return previous;
}

// Measures all lines first, then draws them unless DT_CALCRECT is set. Returns the height of the
// text, or 0 without a context, rectangle or font. Flags other than the five tested here have no
// effect.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT *rect, UINT format)
{
    if (!dc || !rect)
        return 0;
    GdiFontFace *font = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        auto found = g_selected.find(dc);
        if (found != g_selected.end())
            font = reinterpret_cast<GdiFontFace *>(found->second);
        else
        {
            // A device context without a font of its own uses the system's.
            if (!g_defaultFont)
            {
                LOGFONTA system = {};
                system.lfHeight = DEFAULT_CELL_HEIGHT;
                g_defaultFont = GdiFontFace::Open(system);
            }
            font = g_defaultFont.get();
        }
    }
    if (!font)
        return 0;
    const std::u32string chars = GdiFontFace::Decode(text, count);
    int32_t width = 0, lines = 1;
    size_t begin = 0;
    // Runs one step past the end so that the last line is closed without a newline. "a\nb" gives
    // two lines, and so does "a\n"; empty text counts as one.
    for (size_t i = 0; i <= chars.size(); ++i)
        if (i == chars.size() || (chars[i] == U'\n' && !(format & DT_SINGLELINE)))
        {
            width = std::max(width, font->LineWidth(chars, begin, i));
            if (i < chars.size())
                ++lines;
            begin = i + 1;
        }
    const int32_t height = lines * font->CellHeight();
    if (format & DT_CALCRECT)
    {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    const PlatformGdiDrawHooks *draw = PlatformGdiGetDrawHooks();
    // With no drawing layer the text is still measured and its height returned.
    if (!draw || !draw->glyph)
        return height;
    // Line by line from the rectangle's top; each line placed left, right or centred.
    const RECT clip = *rect;
    int32_t baseline = rect->top + font->Ascent();
    begin = 0;
    for (size_t i = 0; i <= chars.size(); ++i)
    {
        // Must split lines just as the measuring loop does, or the returned height would not match
        // what is drawn.
        if (i < chars.size() && !(chars[i] == U'\n' && !(format & DT_SINGLELINE)))
            continue;
        const int32_t lineWidth = font->LineWidth(chars, begin, i);
        int32_t pen = rect->left;
        // DT_RIGHT wins if both flags are set. Centring a line of 30 in a rectangle from 0 to 100
        // starts the pen at 35.
        if (format & DT_RIGHT)
            pen = rect->right - lineWidth;
        else if (format & DT_CENTER)
            pen = rect->left + (rect->right - rect->left - lineWidth) / 2;
        for (size_t c = begin; c < i; ++c)
        {
            const GdiGlyph &glyph = font->Glyph(chars[c]);
            // A space has no bitmap but still moves the pen. glyph.top counts upwards from the
            // baseline, so a baseline of 20 and a top of 12 put the first row at 8.
            if (glyph.width > 0 && glyph.rows > 0)
                draw->glyph(dc, pen + glyph.left, baseline - glyph.top, glyph.coverage.data(), glyph.width, glyph.rows,
                            (format & DT_NOCLIP) ? nullptr : &clip);
            pen += glyph.advance;
        }
        baseline += font->CellHeight();
        begin = i + 1;
    }
    return height;
}
