// GdiFontFace: the FreeType faces behind one GDI font: the face the LOGFONTA names (from the
// registered files or fontconfig) sized to its height, and the fallback faces fontconfig gives
// for characters it lacks, opened as they are needed. It keeps every glyph it rendered. Owned by
// the font handle it stands behind; used by one thread at a time.
#pragma once

#include "Platform/Direct3D9/WinGdiFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct GdiGlyph
{
    int32_t advance;               // pixels to the next pen position
    int32_t left;                  // from the pen position to the bitmap's left column
    int32_t top;                   // from the baseline up to the bitmap's top row
    int32_t width;                 // bitmap columns
    int32_t rows;                  // bitmap rows
    std::vector<uint8_t> coverage; // rows x width, 0..255, rows from the top
};

class GdiFontFace
{
  public:
    // Null when no face can be opened.
    static std::unique_ptr<GdiFontFace> Open(const LOGFONTA &logFont);
    // The face behind a live font handle; null for anything else.
    static GdiFontFace *FromHandle(HFONT font);
    // Narrow text of the system code page as code points; bytes that do not convert are left out.
    // A count of -1 reads up to the NUL.
    static std::u32string Decode(const char *text, int count);
    ~GdiFontFace();

    int32_t Ascent() const;
    int32_t CellHeight() const;
    // Null-free: a character no face has is an empty glyph without advance.
    const GdiGlyph &Glyph(char32_t ch);
    // Sum of the advances of one line of text.
    int32_t LineWidth(const std::u32string &line, size_t begin, size_t end);

  private:
    friend std::string PlatformGdiFontFile(HFONT font);
    struct Faces;
    explicit GdiFontFace(std::unique_ptr<Faces> faces);

    std::unique_ptr<Faces> m_pFaces;
    std::map<char32_t, GdiGlyph> m_Glyphs;
};
