// MTextureDx: a texture of the renderer made from a kit bitmap (CreateTexture), for 3D drawing:
// the bitmap's copy is flipped (the texture's first row is the bitmap's last) and sampled
// linearly. It holds its texture (one reference) and sets it on a stage with Apply. Beside it the
// bitmap-to-texture conversion it shares with MImageTextureDx, and MStageTexture, what the
// renderer's SetTexture asks of the texture objects of this library.
#pragma once

#include "MITextureDx.h"
#include "MUnknown.h"

#include "Platform/Direct3D9/D3DX9.h"

class MIDib;

// A texture object of this library that sets itself on a device stage.
class MStageTexture
{
  public:
    virtual int32_t Apply(int32_t stage) = 0;

  protected:
    ~MStageTexture() = default;
};

// The bitmap as an image file in memory (TGA above 24 bits, else BMP), made into a managed texture
// of one level with its colour key; linear or no filtering.
HRESULT MTextureFromBitmap(IDirect3DDevice9 *device, MIDib *dib, bool linear, IDirect3DTexture9 **out);
// The device of an object answering MIID_RENDERER (borrowed), or null.
IDirect3DDevice9 *MRendererDevice(MIUnknown *renderer);
// A texture's format as a bitmap format code: 1 P8, 3 X1R5G5B5, 4 R5G6B5, 5 R8G8B8, 6 the 32-bit ones.
int32_t MDibFormatOf(D3DFORMAT format);

class MTextureDx : public MUnknown, public MITextureDx, public MStageTexture
{
  public:
    MTextureDx() = default;
    ~MTextureDx() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool Attach(MIUnknown *services, int32_t flag) override;
    void Detach() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void GetName(MString *out) override;
    void SetName(const char *name) override;
    bool CreateFromBitmap(MIUnknown *renderer, MIDib *dib) override;
    int32_t Apply(int32_t stage) override;

    IDirect3DTexture9 *GetTexture() const
    {
        return m_pTexture;
    }

  private:
    IDirect3DDevice9 *m_pDevice = nullptr; // borrowed from the renderer
    IDirect3DTexture9 *m_pTexture = nullptr;
};
