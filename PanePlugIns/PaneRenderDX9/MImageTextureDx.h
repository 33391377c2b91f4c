// MImageTextureDx: the renderer's lockable texture made from a kit bitmap (CreateBitmapTexture),
// the "image" that DrawImage draws. Width and height are the bitmap's; the texture (one reference)
// lives in the managed pool, so device loss does not touch it.
#pragma once

#include "MIImageTexture.h"
#include "MUnknown.h"

#include "Platform/Direct3D9/D3D9.h"

class MImageTextureDx : public MUnknown, public MIImageTexture
{
  public:
    MImageTextureDx() = default;
    ~MImageTextureDx() override;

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
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetDibFormat() override;
    bool Lock(const RECT *rect, void **bits, int32_t *pitch) override;
    void Unlock() override;
    IDirect3DTexture9 *GetTexture() override;

  private:
    IDirect3DTexture9 *m_pTexture = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nFormat = 0; // MDibFormat code of the texture's format
};
