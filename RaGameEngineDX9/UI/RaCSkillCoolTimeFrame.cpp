/*
 * Counts one cool-down and draws it over every registered slot as a mask with the remaining
 * seconds on top. StartCoolTime arms the count, Update advances it and ends it, and Draw turns the
 * elapsed share into an alpha test reference that cuts the mask away. The mask texture is held
 * from OnShow to OnHide, while the font is made anew by Restore; Finish gives both back.
 */
#include "RaCSkillCoolTimeFrame.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCFont.h"
#include "VaCSprite.h"
#include "VaCTexture.h"

#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>
#include <cstdio>

namespace
{
// A corner of a slot's mask: a pixel of the screen with one texture coordinate (24 bytes).
struct RaCOOLTIMEVERTEX
{
    float x, y, z, rhw;
    float u, v;
};
// Draw passes this size as the vertex stride, and the fields must keep the order the vertex format
// below prescribes: position with rhw, then one texture coordinate pair.
static_assert(sizeof(RaCOOLTIMEVERTEX) == 24);
const DWORD COOLTIME_FVF = D3DFVF_XYZRHW | D3DFVF_TEX1;
const int FONT_TYPE = 8;
const int FONT_HEIGHT = 16;
} // namespace

RaCSkillCoolTimeFrame::RaCSkillCoolTimeFrame()
    : m_nMaskTexture(0), m_pFont(nullptr), m_bActive(0), m_fTotal(0.0f), m_fElapsed(0.0f)
{
}

void RaCSkillCoolTimeFrame::AddSlotPosition(float x, float y)
{
    // Positions only accumulate, so a place added twice is drawn twice.
    m_Slots.push_back({x, y});
}

void RaCSkillCoolTimeFrame::StartCoolTime(float seconds)
{
    // The reference is the time gone over the total: no total, no count (nor a division by it).
    if (!(seconds > 0.0f))
        return;
    // A start during a running cool-down begins again from zero with the new total.
    m_bActive = 1;
    m_fTotal = seconds;
    m_fElapsed = 0.0f;
}

void RaCSkillCoolTimeFrame::StopCoolTime()
{
    // Total and elapsed keep their values, so the getters still tell where the count stopped.
    m_bActive = 0;
}

int RaCSkillCoolTimeFrame::IsActive() const
{
    return m_bActive;
}

float RaCSkillCoolTimeFrame::GetTotal() const
{
    return m_fTotal;
}

float RaCSkillCoolTimeFrame::GetElapsed() const
{
    return m_fElapsed;
}

const std::vector<RaCSkillCoolTimeFrame::SLOTPOSITION> &RaCSkillCoolTimeFrame::GetSlotPositions() const
{
    return m_Slots;
}

int RaCSkillCoolTimeFrame::GetMaskTexture() const
{
    return m_nMaskTexture;
}

VaCFont *RaCSkillCoolTimeFrame::GetFont() const
{
    return m_pFont;
}

int RaCSkillCoolTimeFrame::GetAlphaRef() const
{
    // Avoids dividing by zero before the first start. With a total of 10 and 5 elapsed the result
    // is 127, so only mask pixels with alpha 128 and up are drawn.
    if (!(m_fTotal > 0.0f))
        return 0;
    // Active means elapsed <= total, so the value lies in 0 to 255.
    return static_cast<int>(m_fElapsed * 255.0f / m_fTotal) & 0xFF;
}

int RaCSkillCoolTimeFrame::GetRemaining() const
{
    // Bounded before the conversion, so a cool-down of any length converts safely.
    return static_cast<int>(std::clamp(m_fTotal - m_fElapsed, 0.0f, 1.0e9f)) + 1;
}

int RaCSkillCoolTimeFrame::GetID()
{
    return ID;
}

void RaCSkillCoolTimeFrame::Finish()
{
    ReleaseElementFont(m_pFont);
    // Called directly, whether or not the element is shown; after an earlier hide the id is 0 and
    // nothing is released twice.
    OnHide();
}

void RaCSkillCoolTimeFrame::Restore()
{
    RaCResizeFrame::Restore();
    // The old font goes back first, since the next line overwrites the only pointer to it.
    ReleaseElementFont(m_pFont);
    m_pFont = CreateElementFont(FONT_TYPE, FONT_HEIGHT);
}

void RaCSkillCoolTimeFrame::OnShow()
{
    // An id already held is kept, so a repeated show does not load again and one release in OnHide
    // is enough.
    if (!m_nMaskTexture)
        if (RaIUITextureDB *table = GetUITexDB())
            m_nMaskTexture = table->LoadTexture(SLOT, SLOT, "skill_cooltime.tga", RAIRD_UI);
}

void RaCSkillCoolTimeFrame::OnHide()
{
    if (m_nMaskTexture)
        if (RaIUITextureDB *table = GetUITexDB())
            table->ReleaseTexture(m_nMaskTexture);
    m_nMaskTexture = 0;
}

void RaCSkillCoolTimeFrame::Update(float elapsed)
{
    if (!m_bActive)
        return;
    // Visibility is not checked, so a hidden element counts on too.
    m_fElapsed += elapsed;
    if (m_fElapsed > m_fTotal)
        m_bActive = 0;
}

void RaCSkillCoolTimeFrame::Draw(VaCSprite *sprite)
{
    // The checks that can return come before Begin and the state changes, so no exit leaves either
    // half done.
    if (!m_bVisible || !m_bActive)
        return;
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *mask = table && m_nMaskTexture ? table->GetTexture(m_nMaskTexture) : nullptr;
    IDirect3DDevice9 *device = GetOwnerDevice();
    if (!mask || !device)
        return;
    if (sprite)
        sprite->Begin();
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // The reference rises with time, so a mask pixel that has dropped out stays out until the next
    // start.
    device->SetRenderState(D3DRS_ALPHAREF, DWORD(GetAlphaRef()));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Each channel becomes source times source plus screen times (1 - source): black mask texels
    // leave the screen unchanged, and 0.5 over 1.0 gives 0.75.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    device->SetFVF(COOLTIME_FVF);
    device->SetTexture(0, mask->GetD3DTexture());
    char number[16];
    // The slots share one count, so the text is made once. GetRemaining is at most 1000000001, ten
    // digits, which fits the buffer.
    std::snprintf(number, sizeof(number), "%d", GetRemaining());
    for (const SLOTPOSITION &slot : m_Slots)
    {
        const float x = slot.x, y = slot.y, size = float(SLOT);
        // Strip order: top left, top right, bottom left, bottom right. With rhw at 1 the
        // coordinates are used as screen pixels, without a transform.
        const RaCOOLTIMEVERTEX quad[4] = {{x, y, 0.0f, 1.0f, 0.0f, 0.0f},
                                          {x + size, y, 0.0f, 1.0f, 1.0f, 0.0f},
                                          {x, y + size, 0.0f, 1.0f, 0.0f, 1.0f},
                                          {x + size, y + size, 0.0f, 1.0f, 1.0f, 1.0f}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RaCOOLTIMEVERTEX));
        if (m_pFont)
        {
            RECT box = {LONG(x), LONG(y), LONG(x) + SLOT, LONG(y) + SLOT};
            m_pFont->PutText(number, -1, &box, VAFONT_CENTER | VAFONT_VCENTER, 0xFF000000);
        }
    }
    // Left on, the alpha test would also cut pixels from whatever is drawn next.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The stage would hold the mask's texture past the table's release of it.
    device->SetTexture(0, nullptr);
    if (sprite)
        sprite->End();
}
