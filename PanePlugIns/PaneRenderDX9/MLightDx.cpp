/*
 * Holds the settings of one Direct3D light and sends them to the device. Attach picks the renderer
 * and resets the settings, SetType and SetColor change only the stored copy, Enable claims an
 * index, and Apply sends the copy to that index. The index table belongs to the renderer and is
 * shared by its lights, so an index is marked used while held and cleared when given back.
 */
#include "MLightDx.h"

#include "MRendererD3D.h"

#include <cstring>

MLightDx::~MLightDx()
{
    // A light that goes away gives its index back, or the table would run out of indices.
    if (m_nIndex >= 0)
        Enable(false);
    if (m_pRenderer)
        m_pRenderer->Release();
}

int32_t MLightDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MLightDx::Release()
{
    return MUnknown::Release();
}

bool MLightDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_LIGHT)
        return Answer(static_cast<MILight *>(this), out);
    return false;
}

IDirect3DDevice9 *MLightDx::Device()
{
    return m_pRenderer ? m_pRenderer->GetDevice() : nullptr;
}

bool MLightDx::Attach(MIUnknown *renderer)
{
    void *found = nullptr;
    if (!renderer || !renderer->QueryInterface(&MIID_RENDERER, &found))
        return false;
    // Only this library's renderer keeps a light table.
    MRendererD3D *own = dynamic_cast<MRendererD3D *>(static_cast<MRenderer *>(found));
    if (!own)
    {
        static_cast<MRenderer *>(found)->Release();
        return false;
    }
    // An index held in the table of the renderer attached before is given back there.
    if (m_nIndex >= 0)
        Enable(false);
    if (m_pRenderer)
        m_pRenderer->Release();
    // The reference from QueryInterface is kept as the light's own. It was taken before the old
    // one was released, so attaching to the same renderer again does not destroy it.
    m_pRenderer = own;
    // Clearing leaves the type at 0, which is no Direct3D light type, so SetType has to follow
    // before Apply.
    m_Light = {};
    m_Light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    // The largest light range Direct3D takes (bits 0x5F7FFFFF).
    const uint32_t rangeBits = 0x5F7FFFFF;
    std::memcpy(&m_Light.Range, &rangeBits, sizeof(float));
    m_Light.Attenuation0 = 1.0f;
    m_Light.Theta = 0.5f;
    m_Light.Phi = 1.0f;
    return true;
}

bool MLightDx::Enable(bool on)
{
    IDirect3DDevice9 *device = Device();
    if (!device)
        return false;
    bool *used = m_pRenderer->GetLightTable();
    if (!on)
    {
        if (m_nIndex < 0)
            return false;
        const HRESULT hr = device->LightEnable(DWORD(m_nIndex), FALSE);
        // The table entry is freed even if the device refuses, so the index does not stay taken.
        used[m_nIndex] = false;
        m_nIndex = -1;
        return SUCCEEDED(hr);
    }
    if (m_nIndex >= 0)
        return SUCCEEDED(device->LightEnable(DWORD(m_nIndex), TRUE));
    for (int32_t index = 0; index < MRendererD3D::LIGHT_INDICES; ++index)
    {
        if (used[index])
            continue;
        // The device's refusal ends the search: a later index would be refused as well.
        if (FAILED(device->LightEnable(DWORD(index), TRUE)))
            return false;
        used[index] = true;
        m_nIndex = index;
        return true;
    }
    return false;
}

bool MLightDx::SetType(int32_t type)
{
    if (type < 0 || type > 2)
        return false;
    // Types 0, 1 and 2 become point, spot and directional, as Direct3D counts from 1.
    m_Light.Type = D3DLIGHTTYPE(type + D3DLIGHT_POINT);
    return true;
}

bool MLightDx::SetColor(int32_t kind, float r, float g, float b)
{
    const D3DCOLORVALUE colour = {r, g, b, 0.0f};
    if (kind == 0)
        m_Light.Ambient = colour;
    else if (kind == 1)
        m_Light.Diffuse = colour;
    else if (kind == 2)
        m_Light.Specular = colour;
    return true;
}

bool MLightDx::Apply(const D3DXMATRIX *placement)
{
    IDirect3DDevice9 *device = Device();
    if (m_nIndex < 0 || !device)
        return false;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX &m = placement ? *placement : identity;
    // Row 3 of the matrix is the translation and gives the position. The light shines against the
    // local z axis in row 2, so the identity gives direction (0, 0, -1).
    if (m_Light.Type == D3DLIGHT_POINT || m_Light.Type == D3DLIGHT_SPOT)
        m_Light.Position = {m.m[3][0], m.m[3][1], m.m[3][2]};
    if (m_Light.Type == D3DLIGHT_SPOT || m_Light.Type == D3DLIGHT_DIRECTIONAL)
        m_Light.Direction = {-m.m[2][0], -m.m[2][1], -m.m[2][2]};
    device->LightEnable(DWORD(m_nIndex), TRUE);
    device->SetLight(DWORD(m_nIndex), &m_Light);
    // The settings from here on are device-wide, not the light's own: a material applied later
    // replaces the white one and the cull mode.
    const HRESULT ambient = device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL9 white = {};
    white.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    white.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&white);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    return SUCCEEDED(ambient);
}
