/*
 * Stores a material's colours, power and two-sided setting and sends them to the device on Apply.
 * The setters change only the stored values, so they take effect at the next Apply. Attach must
 * have found a device before that.
 */
#include "MMaterialDx.h"

#include "MTextureDx.h"

int32_t MMaterialDx::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MMaterialDx::Release()
{
    return MUnknown::Release();
}

bool MMaterialDx::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_MATERIAL)
        return Answer(static_cast<MIMaterial *>(this), out);
    return false;
}

bool MMaterialDx::Attach(MIUnknown *renderer)
{
    // A failed attach clears the earlier device too, and Apply then fails.
    m_pDevice = MRendererDevice(renderer);
    return m_pDevice != nullptr;
}

D3DCOLORVALUE *MMaterialDx::Colour(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return &m_Material.Ambient;
    case 1:
        return &m_Material.Diffuse;
    case 2:
        return &m_Material.Specular;
    default:
        return nullptr;
    }
}

void MMaterialDx::SetColor(int32_t kind, float r, float g, float b)
{
    // An unknown kind is ignored; alpha is set to 0.
    if (D3DCOLORVALUE *colour = Colour(kind))
        *colour = {r, g, b, 0.0f};
}

void MMaterialDx::SetPower(float power)
{
    m_Material.Power = power;
}

void MMaterialDx::SetTwoSided(bool twoSided)
{
    m_bTwoSided = twoSided;
}

void MMaterialDx::GetColor(int32_t kind, float *rgb)
{
    const D3DCOLORVALUE *colour = Colour(kind);
    // rgb must have room for three floats; it is left untouched for an unknown kind.
    if (!colour || !rgb)
        return;
    rgb[0] = colour->r;
    rgb[1] = colour->g;
    rgb[2] = colour->b;
}

void MMaterialDx::GetPower(float *out)
{
    if (out)
        *out = m_Material.Power;
}

void MMaterialDx::GetTwoSided(bool *out)
{
    if (out)
        *out = m_bTwoSided;
}

bool MMaterialDx::Apply()
{
    if (!m_pDevice)
        return false;
    // Both calls run before either result is tested, so a refused material does not keep the cull
    // mode from being set.
    const HRESULT material = m_pDevice->SetMaterial(&m_Material);
    const HRESULT cull = m_pDevice->SetRenderState(D3DRS_CULLMODE, m_bTwoSided ? D3DCULL_NONE : D3DCULL_CCW);
    return SUCCEEDED(material) && SUCCEEDED(cull);
}
