// The D3DX sprite: 2D images drawn in screen coordinates through the device's OpenGL context.
#include "Platform/Direct3D9/D3D9Device.h"
#include "Platform/Direct3D9/D3D9Texture.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DX9Testing.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"

#include <atomic>

namespace
{
std::atomic<HRESULT> g_spriteFailure{S_OK};

class D3DXSprite final : public D3DXDeviceObject<ID3DXSprite>
{
  public:
    explicit D3DXSprite(IDirect3DDevice9 *device) : D3DXDeviceObject(device)
    {
        D3DXMatrixIdentity(&m_Transform);
        D3DXMatrixIdentity(&m_World);
        D3DXMatrixIdentity(&m_View);
    }

    HRESULT GetTransform(D3DXMATRIX *transform) override
    {
        if (!transform)
            return D3DERR_INVALIDCALL;
        *transform = m_Transform;
        return D3D_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX *transform) override
    {
        if (!transform)
            return D3DERR_INVALIDCALL;
        m_Transform = *transform;
        return D3D_OK;
    }
    HRESULT SetWorldViewRH(const D3DXMATRIX *world, const D3DXMATRIX *view) override
    {
        if (world)
            m_World = *world;
        else
            D3DXMatrixIdentity(&m_World);
        if (view)
            m_View = *view;
        else
            D3DXMatrixIdentity(&m_View);
        return D3D_OK;
    }
    HRESULT Begin(DWORD flags) override
    {
        if (m_bBegun || m_bLost)
            return D3DERR_INVALIDCALL;
        const bool alphaBlend = (flags & D3DXSPRITE_ALPHABLEND) != 0;
        if (!D3DXOpenSpriteDrawing(m_pDevice, alphaBlend))
            return D3DERR_INVALIDCALL;
        m_bAlphaBlend = alphaBlend;
        m_bBegun = true;
        // The blend states as the begin finds them: one the caller changes before a draw counts
        // for that draw, as Direct3D's sprite draws with the device's states of the moment.
        if (!PlatformD3D9GetBlendStates(m_pDevice, m_dwBegunSource, m_dwBegunDest))
            m_dwBegunSource = m_dwBegunDest = 0;
        return D3D_OK;
    }
    HRESULT Draw(IDirect3DTexture9 *texture, const RECT *source, const D3DXVECTOR3 *centre, const D3DXVECTOR3 *position,
                 D3DCOLOR colour) override
    {
        D3D9TextureInfo info;
        if (!m_bBegun || !texture || !D3D9GetTextureInfo(texture, info))
            return D3DERR_INVALIDCALL;
        // A device call since the begin closed the drawing; the sprite draws in its own state.
        uint32_t sourceFactor = D3DX_GL_SRC_ALPHA, destFactor = D3DX_GL_INV_SRC_ALPHA;
        DWORD sourceBlend = 0, destBlend = 0;
        if (m_bAlphaBlend && PlatformD3D9GetBlendStates(m_pDevice, sourceBlend, destBlend))
        {
            if (sourceBlend != m_dwBegunSource)
                sourceFactor = PlatformD3D9BlendFactor(sourceBlend);
            if (destBlend != m_dwBegunDest)
                destFactor = PlatformD3D9BlendFactor(destBlend);
        }
        // Blended by its own alpha, a fully transparent picture leaves every pixel as it was: the
        // game spans the screen with one for the pointer, and filling it each frame costs a
        // screen of blended pixels.
        if (m_bAlphaBlend && info.transparent && sourceFactor == D3DX_GL_SRC_ALPHA &&
            destFactor == D3DX_GL_INV_SRC_ALPHA)
            return D3D_OK;
        const RECT whole = {0, 0, LONG(info.width), LONG(info.height)};
        const RECT &r = source ? *source : whole;
        const float left = (position ? position->x : 0.0f) - (centre ? centre->x : 0.0f);
        const float top = (position ? position->y : 0.0f) - (centre ? centre->y : 0.0f);
        const float right = left + float(r.right - r.left), bottom = top + float(r.bottom - r.top);
        float u0 = float(r.left) / float(info.width), u1 = float(r.right) / float(info.width);
        float v0 = float(r.top) / float(info.height), v1 = float(r.bottom) / float(info.height);
        if (info.bottomUp)
        {
            v0 = 1.0f - v0;
            v1 = 1.0f - v1;
        }
        D3DXScreenQuad quad = {
            {}, {u0, v0, u1, v0, u1, v1, u0, v1}, colour, info.name, m_bAlphaBlend, sourceFactor, destFactor, true};
        // The corners through the sprite transform.
        const FLOAT(&m)[4][4] = m_Transform.m;
        const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int i = 0; i < 4; ++i)
        {
            const float x = corners[i][0], y = corners[i][1];
            quad.xy[i * 2] = x * m[0][0] + y * m[1][0] + m[3][0];
            quad.xy[i * 2 + 1] = x * m[0][1] + y * m[1][1] + m[3][1];
        }
        if (!D3DXQueueScreenQuad(m_pDevice, quad))
            return D3DERR_INVALIDCALL;
        return D3D_OK;
    }
    HRESULT End() override
    {
        if (!m_bBegun)
            return D3DERR_INVALIDCALL;
        // OpenGL's state comes back at the device's next call, so the next sprite saves nothing.
        m_bBegun = false;
        return D3D_OK;
    }
    HRESULT OnLostDevice() override
    {
        if (m_bBegun)
            End();
        return D3DXDeviceObject::OnLostDevice();
    }

  private:
    ~D3DXSprite() override
    {
        if (m_bBegun)
            End();
    }

    D3DXMATRIX m_Transform;
    D3DXMATRIX m_World;
    D3DXMATRIX m_View;
    bool m_bBegun = false;
    bool m_bAlphaBlend = false;
    DWORD m_dwBegunSource = 0; // the device's blend states at the begin
    DWORD m_dwBegunDest = 0;
};
} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9 *device, ID3DXSprite **sprite)
{
    if (!sprite)
        return D3DERR_INVALIDCALL;
    *sprite = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    const HRESULT failure = g_spriteFailure.load();
    if (FAILED(failure))
        return failure;
    *sprite = new D3DXSprite(device);
    return D3D_OK;
}

void PlatformD3DXFailSpriteCreation(HRESULT result)
{
    g_spriteFailure.store(result);
}
