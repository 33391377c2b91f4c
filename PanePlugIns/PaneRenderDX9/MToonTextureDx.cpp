/*
 * Shades in two tones by looking up a brightness ramp with the angle between surface normal and
 * light. Create fills the ramp texture and sets a default light; Apply makes the device generate
 * texture coordinates from the normals and multiplies the stage's colour by the ramp. Apply reads
 * the view transform at each call, so the view must be set before it.
 */
#include "MToonTextureDx.h"

#include "MClassRecord.h"
#include "MString.h"

#include <cstring>

namespace
{
MObject *CreateToonTexture()
{
    return new MToonTextureDx;
}
} // namespace

MClassRecord MToonTextureDx::s_Class("MToonTextureDx", &MObject::s_Class, CreateToonTexture, 0x36232C18,
                                     MClassRecord::REGISTER_LATER);

MToonTextureDx::MToonTextureDx() = default;

MToonTextureDx::~MToonTextureDx()
{
    if (m_pTexture)
        m_pTexture->Release();
}

int32_t MToonTextureDx::AddRef()
{
    return MObject::AddRef();
}

int32_t MToonTextureDx::Release()
{
    return MObject::Release();
}

bool MToonTextureDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MObject::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_RESOURCE)
        return Answer(static_cast<MIToonTexture *>(this), out);
    return false;
}

const MClassRecord *MToonTextureDx::GetRuntimeClass() const
{
    return &s_Class;
}

void MToonTextureDx::SetLightDirection(const D3DXVECTOR3 *direction)
{
    if (direction)
        D3DXVec3Normalize(&m_vLight, direction);
}

bool MToonTextureDx::Attach(MIUnknown *, int32_t)
{
    return true;
}

void MToonTextureDx::Detach()
{
}

void MToonTextureDx::OnLostDevice()
{
}

void MToonTextureDx::OnResetDevice()
{
}

void MToonTextureDx::GetName(MString *out)
{
    if (out)
        *out = "Toon";
}

void MToonTextureDx::SetName(const char *)
{
}

bool MToonTextureDx::Create(MIUnknown *renderer)
{
    IDirect3DDevice9 *device = MRendererDevice(renderer);
    IDirect3DTexture9 *texture = nullptr;
    if (!device ||
        FAILED(device->CreateTexture(RAMP_WIDTH, RAMP_HEIGHT, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr)))
        return false;
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
    {
        texture->Release();
        return false;
    }
    for (int32_t y = 0; y < RAMP_HEIGHT; ++y)
    {
        // Rows are found by the pitch, which may be larger than the texture's width.
        uint8_t *row = static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch;
        // The first 192 texels are the darker tone and the rest full white, so RAMP_WIDTH must not
        // be below 192.
        std::memset(row, 192, 192);
        std::memset(row + 192, 255, RAMP_WIDTH - 192);
    }
    texture->UnlockRect(0);
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = texture;
    m_pDevice = device;
    // Create resets the light, so a direction of the caller's own has to be set after it.
    const D3DXVECTOR3 light = {0.0f, 1.0f, -1.0f};
    SetLightDirection(&light);
    return true;
}

int32_t MToonTextureDx::Apply(int32_t stage)
{
    if (!m_pDevice)
        return D3DERR_INVALIDCALL;
    // The view's rotation only, transposed: camera-space normals back to world orientation.
    D3DXMATRIX view;
    m_pDevice->GetTransform(D3DTS_VIEW, &view);
    // Without its translation the view is a plain rotation, and the transpose of a rotation is its
    // inverse.
    view.m[3][0] = view.m[3][1] = view.m[3][2] = 0.0f;
    D3DXMatrixTranspose(&view, &view);
    D3DXMATRIX ramp;
    std::memset(&ramp, 0, sizeof(ramp));
    // Gives u = 0.5 - 0.5 * (normal · light), with v staying 0. For light (0, -1, 0), a normal (0,
    // 1, 0) facing it gets u = 1, the bright end; a normal (0, -1, 0) gets 0, the dark end.
    ramp.m[0][0] = -0.5f * m_vLight.x;
    ramp.m[1][0] = -0.5f * m_vLight.y;
    ramp.m[2][0] = -0.5f * m_vLight.z;
    ramp.m[3][0] = 0.5f;
    ramp.m[3][3] = 1.0f;
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &view, &ramp);
    const DWORD s = DWORD(stage);
    m_pDevice->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    m_pDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    // The texture transforms are numbered one after another, so adding the stage picks its own.
    m_pDevice->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + s), &product);
    m_pDevice->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
    return m_pDevice->SetTexture(s, m_pTexture);
}
