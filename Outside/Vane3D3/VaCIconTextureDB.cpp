/*
 * Makes icon textures on demand and keeps them, so a repeated request gets the same pointer while
 * the entry lives. Two maps share a key shape but not their entries: CreateIconTexture and
 * ReleaseIconTexture count users in one, GetIconTexture fills the other without counting. Plain
 * squares come from MakeSquare, digits and key labels from MakeGlyph, which draws into
 * default-pool render targets. Direct3D 9 refuses a reset while such textures live, so
 * InvalidateDeviceObjects must run first, and glyph pointers handed out earlier die with it.
 */
#include "VaCIconTextureDB.h"

#include "KoLogger3.h"
#include "VaImageFile.h"

#include "Platform/Direct3D9/D3DX9.h"

#include <cstring>

namespace
{
const int ICON_SIZE = 32;
const int GLYPH_SIZE = 16;
} // namespace

VaCIconTextureDB::VaCIconTextureDB(IDirect3DDevice9 *device) : m_pDevice(device)
{
}

VaCIconTextureDB::~VaCIconTextureDB() = default;

DWORD VaCIconTextureDB::IconColour(int kind, int index)
{
    // Unsigned arithmetic wraps instead of overflowing, so negative ids work too. The shifts carry
    // high bits down into the low 24 that become the colour.
    uint32_t h = uint32_t(kind) * 0x9E3779B1u ^ uint32_t(index) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Never black: an icon stands out on the dark windows.
    return 0xFF000000u | (h & 0x00FFFFFFu) | 0x00303030u;
}

VaCTexture *VaCIconTextureDB::MakeSquare(int size, DWORD colour)
{
    VaIMAGE image;
    image.width = image.height = size;
    image.argb.assign(size_t(size) * size_t(size), colour);
    return vaMakeTexture(m_pDevice, image, 0, 0, size, size);
}

VaCTexture *VaCIconTextureDB::CreateIconTexture(int kind, int index, int variant, int reserved)
{
    const KEY key = {kind, index, variant, reserved};
    auto it = m_Counted.find(key);
    if (it == m_Counted.end())
    {
        // Variant and reserved belong to the key but not to the colour, so icons that differ only
        // in them look alike yet are counted apart.
        VaCTexture *texture = MakeSquare(ICON_SIZE, IconColour(kind, index));
        if (!texture)
            return nullptr;
        // The entry starts at 0 because the increment below adds the caller's own reference; a
        // texture that could not be made leaves no entry.
        it = m_Counted.emplace(key, COUNTED{std::unique_ptr<VaCTexture>(texture), 0}).first;
    }
    ++it->second.refs;
    return it->second.texture.get();
}

void VaCIconTextureDB::ReleaseIconTexture(int kind, int index, int variant, int reserved)
{
    auto it = m_Counted.find(KEY{kind, index, variant, reserved});
    if (it == m_Counted.end())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: the icon (%d, %d, %d, %d) is released but was never taken\n", kind, index, variant,
                    reserved);
        return;
    }
    // Erasing the entry frees the texture, so pointers to it end here. Two creates of one key need
    // two releases.
    if (--it->second.refs <= 0)
        m_Counted.erase(it);
}

VaCTexture *VaCIconTextureDB::GetIconTexture(int kind, int index, int flag, int reserved)
{
    const KEY key = {kind, index, flag, reserved};
    auto it = m_Borrowed.find(key);
    if (it != m_Borrowed.end())
        return it->second.get();
    VaCTexture *texture = MakeSquare(ICON_SIZE, IconColour(kind, index));
    // A failure is not stored, so the next request for the key tries again.
    if (texture)
        m_Borrowed.emplace(key, std::unique_ptr<VaCTexture>(texture));
    return texture;
}

VaCTexture *VaCIconTextureDB::MakeGlyph(const char *text)
{
    if (!m_pDevice)
        return nullptr;
    // The game lays these glyphs 7 pixels apart from a 32-pixel slot's right edge, the counts 23
    // pixels down it: each keeps to the top left 7 x 9 of its cell, white inside a dark rim that
    // reads on any icon.
    D3DXFONT_DESCA desc = {};
    desc.Height = 10;
    desc.Weight = 700;
    desc.MipLevels = 1;
    desc.CharSet = DEFAULT_CHARSET;
    std::strcpy(desc.FaceName, "Arial");
    ID3DXFont *font = nullptr;
    IDirect3DTexture9 *texture = nullptr;
    IDirect3DSurface9 *surface = nullptr;
    ID3DXRenderToSurface *target = nullptr;
    bool drawn = false;
    bool sceneClosed = false;
    // Each step runs only if the one before it succeeded. The pointers start null, so the clean-up
    // below releases just what was made.
    if (SUCCEEDED(D3DXCreateFontIndirectA(m_pDevice, &desc, &font)) &&
        SUCCEEDED(m_pDevice->CreateTexture(GLYPH_SIZE, GLYPH_SIZE, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                           D3DPOOL_DEFAULT, &texture, nullptr)) &&
        SUCCEEDED(texture->GetSurfaceLevel(0, &surface)) &&
        SUCCEEDED(D3DXCreateRenderToSurface(m_pDevice, GLYPH_SIZE, GLYPH_SIZE, D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN,
                                            &target)))
    {
        // The glyphs are asked for while a frame is drawn: the frame's scene, which would refuse the
        // glyph's own, is closed for it and opened again afterwards.
        HRESULT begun = target->BeginScene(surface, nullptr);
        // An EndScene that succeeds shows that a scene was open; sceneClosed records it so that
        // the frame's scene is reopened even if the second try fails.
        if (FAILED(begun) && SUCCEEDED(m_pDevice->EndScene()))
        {
            sceneClosed = true;
            begun = target->BeginScene(surface, nullptr);
        }
        if (SUCCEEDED(begun))
        {
            m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
            const DWORD format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP;
            // Eight black copies, each shifted one pixel, form the rim. The white text must come
            // after them or they would cover it.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                    {
                        RECT rim = {dx, dy, GLYPH_SIZE, GLYPH_SIZE};
                        font->DrawTextA(nullptr, text, -1, &rim, format, 0xFF000000);
                    }
            RECT rect = {0, 0, GLYPH_SIZE, GLYPH_SIZE};
            // DrawText answers the text's height, so 0 counts as a failure and the texture is
            // dropped below.
            drawn = font->DrawTextA(nullptr, text, -1, &rect, format, 0xFFFFFFFF) > 0;
            target->EndScene(0);
        }
        if (sceneClosed)
            m_pDevice->BeginScene();
    }
    if (target)
        target->Release();
    if (surface)
        surface->Release();
    if (font)
        font->Release();
    if (!drawn)
    {
        if (texture)
            texture->Release();
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: cannot draw the icon \"%s\"\n", text);
        return nullptr;
    }
    return new VaCTexture(texture, GLYPH_SIZE, GLYPH_SIZE);
}

VaCTexture *VaCIconTextureDB::GetDigitIcon(int digit)
{
    if (digit < 0 || digit > 9)
        return nullptr;
    // An empty slot means not drawn yet, dropped for a reset, or failed last time; in each case
    // the glyph is tried again.
    if (!m_Digits[digit])
    {
        const char text[2] = {char('0' + digit), '\0'};
        m_Digits[digit].reset(MakeGlyph(text));
    }
    return m_Digits[digit].get();
}

VaCTexture *VaCIconTextureDB::GetKeyLabelIcon(int label)
{
    if (label < 0 || label > 10)
        return nullptr;
    if (!m_KeyLabels[label])
    {
        // Label 10 is the letter F. Labels have slots of their own, so label 3 and digit 3 are two
        // textures.
        const char text[2] = {label == 10 ? 'F' : char('0' + label), '\0'};
        m_KeyLabels[label].reset(MakeGlyph(text));
    }
    return m_KeyLabels[label].get();
}

VaCTexture *VaCIconTextureDB::GetOverlayIcon()
{
    // Black at alpha 0x80, about half: ordinary alpha blending darkens what lies beneath to
    // roughly 50 percent.
    if (!m_Overlay)
        m_Overlay.reset(MakeSquare(ICON_SIZE, 0x80000000u));
    return m_Overlay.get();
}

VaCSharedTexture *VaCIconTextureDB::GetFallbackTexture()
{
    if (!m_Fallback)
    {
        std::unique_ptr<VaCTexture> square(MakeSquare(ICON_SIZE, 0xFF808080u));
        if (!square)
            return nullptr;
        // The shared texture takes a reference of its own; the square gives its one back.
        IDirect3DTexture9 *texture = square->GetD3DTexture();
        if (texture)
            texture->AddRef();
        // No owner is passed, so changes of its count are reported to nobody; the table's pointer,
        // not the count, keeps it alive.
        m_Fallback = std::make_unique<VaCSharedTexture>(texture, square->GetWidth(), square->GetHeight());
    }
    return m_Fallback.get();
}

void VaCIconTextureDB::InvalidateDeviceObjects()
{
    // The emptied slots make the getters draw the glyphs anew. The squares are left in place.
    for (auto &glyph : m_Digits)
        glyph.reset();
    for (auto &glyph : m_KeyLabels)
        glyph.reset();
}

size_t VaCIconTextureDB::GetLiveCount() const
{
    return m_Counted.size();
}

int VaCIconTextureDB::GetReferenceCount() const
{
    // One icon taken twice and another once give 3 here, while GetLiveCount answers 2.
    int total = 0;
    for (const auto &entry : m_Counted)
        total += entry.second.refs;
    return total;
}
