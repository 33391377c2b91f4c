// VaCIconTextureDB: the library's icon table (RaIIconTextureDB). No icon files are read: an icon is
// a 32 x 32 square of a colour worked out from its kind and index; the digits and key labels are
// 16 x 16 glyphs drawn once with the Direct3D layer's font into render targets (dropped before a
// reset of the device and drawn again when next asked for); the overlay icon is a translucent dark
// square, the fallback texture a plain grey one. Counted entries go at their last release; borrowed ones stay until the
// table goes.
#pragma once

#include "RaIIconTextureDB.h"
#include "VaCSharedTexture.h"
#include "VaCTexture.h"

#include <array>
#include <map>
#include <memory>

class VaCIconTextureDB : public RaIIconTextureDB
{
  public:
    // The device is not owned.
    explicit VaCIconTextureDB(IDirect3DDevice9 *device);
    virtual ~VaCIconTextureDB();
    VaCIconTextureDB(const VaCIconTextureDB &) = delete;
    VaCIconTextureDB &operator=(const VaCIconTextureDB &) = delete;

    VaCTexture *CreateIconTexture(int kind, int index, int variant, int reserved) override;
    // A key never acquired is logged and changes nothing.
    void ReleaseIconTexture(int kind, int index, int variant, int reserved) override;
    VaCTexture *GetIconTexture(int kind, int index, int flag, int reserved) override;
    VaCTexture *GetDigitIcon(int digit) override;
    VaCTexture *GetKeyLabelIcon(int label) override;
    VaCTexture *GetOverlayIcon() override;
    VaCSharedTexture *GetFallbackTexture() override;

    // Before a reset of the device: the glyphs go.
    void InvalidateDeviceObjects();
    // Counted entries alive, and the references they hold together.
    size_t GetLiveCount() const;
    int GetReferenceCount() const;
    // The colour of a kind and index's icon (ARGB).
    static DWORD IconColour(int kind, int index);

  private:
    using KEY = std::array<int, 4>;
    struct COUNTED
    {
        std::unique_ptr<VaCTexture> texture;
        int refs = 0;
    };
    VaCTexture *MakeSquare(int size, DWORD colour);
    // The text centred in a 16 x 16 render target, transparent around its ink.
    VaCTexture *MakeGlyph(const char *text);

    IDirect3DDevice9 *m_pDevice;
    std::map<KEY, COUNTED> m_Counted;
    std::map<KEY, std::unique_ptr<VaCTexture>> m_Borrowed;
    std::unique_ptr<VaCTexture> m_Digits[10];
    std::unique_ptr<VaCTexture> m_KeyLabels[11];
    std::unique_ptr<VaCTexture> m_Overlay;
    std::unique_ptr<VaCSharedTexture> m_Fallback;
};
