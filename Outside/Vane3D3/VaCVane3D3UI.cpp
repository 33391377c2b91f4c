// The 3D library's share of the user interface: the fonts, animated GIFs, sprite and the icon and
// UI texture tables it makes for the game and releases with its device.
#include "VaCVane3D3.h"

#include "VaCAnimatedGIFFrames.h"
#include "VaImageFile.h"

#include "KoLogger3.h"

// The sets are emptied and the font pointers nulled along with the deletes, so nothing here still
// refers to a freed font and a second call finds nothing to delete.
void VaCVane3D3::ReleaseUIObjects()
{
    m_pUIDB.reset();
    m_pIconDB.reset();
    for (VaCAnimatedGIF *gif : m_GIFs)
        delete gif;
    m_GIFs.clear();
    for (VaCFontD3DX *font : m_Fonts)
        delete font;
    m_Fonts.clear();
    m_pInfoFont = nullptr;
    m_bInfoFontTried = false;
    m_pConsoleFont = nullptr;
    m_nConsoleFontHeight = 0;
    m_pSprite.reset();
}

// The new font goes into m_Fonts, which owns it until ReleaseFont or ReleaseUIObjects deletes it.
VaCFont *VaCVane3D3::CreateFont(int width, int height, const char *face, int weight, int italic, int, int charSet)
{
    if (!m_pDevice)
        return nullptr;
    D3DXFONT_DESCA desc = {};
    desc.Height = height;
    // A negative width would wrap to a huge UINT, so it becomes 0, which leaves the width to the
    // font mapper.
    desc.Width = UINT(width > 0 ? width : 0);
    desc.Weight = UINT(weight > 0 ? weight : 0);
    desc.MipLevels = 1;
    desc.Italic = italic ? TRUE : FALSE;
    desc.CharSet = BYTE(charSet);
    // A name too long for the field is cut short and still ends in a zero; null becomes an empty
    // name.
    std::snprintf(desc.FaceName, sizeof desc.FaceName, "%s", face ? face : "");
    ID3DXFont *font = nullptr;
    if (FAILED(D3DXCreateFontIndirectA(m_pDevice, &desc, &font)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: cannot make the font \"%s\" of height %d\n", desc.FaceName, height);
        return nullptr;
    }
    VaCFontD3DX *made = new VaCFontD3DX(font);
    m_Fonts.insert(made);
    return made;
}

void VaCVane3D3::ReleaseFont(VaCFont *font)
{
    // Null, or a font the set does not hold, is not found and so is ignored.
    auto it = m_Fonts.find(static_cast<VaCFontD3DX *>(font));
    if (it == m_Fonts.end())
        return;
    delete *it;
    m_Fonts.erase(it);
}

VaCAnimatedGIF *VaCVane3D3::LoadAnimatedGIF(KoCIRD *archive, const char *path)
{
    if (!m_pDevice)
        return nullptr;
    std::string bytes;
    std::vector<VaGIFFRAME> frames;
    if (!vaReadArchiveFile(archive, path, bytes) || !vaDecodeGIF(bytes.data(), bytes.size(), frames))
        return nullptr;
    VaCAnimatedGIF *gif = VaCAnimatedGIFFrames::Create(m_pDevice, frames);
    if (gif)
        m_GIFs.insert(gif);
    return gif;
}

void VaCVane3D3::ReleaseAnimatedGIF(VaCAnimatedGIF *gif)
{
    // erase returns 0 for a GIF the set does not hold, so nothing is deleted twice.
    if (m_GIFs.erase(gif))
        delete gif;
}

VaCSprite *VaCVane3D3::GetSprite()
{
    return m_pSprite.get();
}

void *VaCVane3D3::GetIconTextureDB()
{
    // The cast settles which base's address the void pointer carries; the caller must cast back to
    // exactly RaIIconTextureDB.
    return static_cast<RaIIconTextureDB *>(m_pIconDB.get());
}

void *VaCVane3D3::GetUITextureDB()
{
    return static_cast<RaIUITextureDB *>(m_pUIDB.get());
}
