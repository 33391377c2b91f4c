/*
 * Fades a background picture out and rolling text in, on top of the scrolling done by
 * RaCTextScrollFrame. Update raises one shared brightness, DrawBackground uses 255 minus it and
 * DrawText uses it directly, so the two always move in opposite directions. Start and Stop both
 * set it back to 0.
 */
#include "RaCCreditsFrame.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCFont.h"
#include "VaCSprite.h"

#include <algorithm>

namespace
{
const RaSCROLLTEXTINFO s_CreditsInfo = {"Credits.txt", 6, 24, 150, 1024, 65.0f, 0, 143, 1024, 482, VAFONT_LEFT};
const float BRIGHTEN_SPEED = 65.0f; // of 255 a second

// Opaque grey of the level's low 8 bits.
DWORD Grey(int level)
{
    // The multiplication copies the level into red, green and blue: 128 (0x80) gives 0xFF808080.
    return 0xFF000000u | DWORD(level & 0xFF) * 0x010101u;
}
} // namespace

RaCCreditsFrame::RaCCreditsFrame()
    : RaCTextScrollFrame(s_CreditsInfo), m_nEndValue(0), m_nBackTexture(0), m_fBrightness(0.0f), m_dwColour(0)
{
}

void RaCCreditsFrame::SetEndValue(int value)
{
    m_nEndValue = value;
}

int RaCCreditsFrame::GetEndValue() const
{
    return m_nEndValue;
}

float RaCCreditsFrame::GetBrightness() const
{
    return m_fBrightness;
}

DWORD RaCCreditsFrame::GetTextColour() const
{
    return m_dwColour;
}

int RaCCreditsFrame::GetBackTexture() const
{
    return m_nBackTexture;
}

void RaCCreditsFrame::Start()
{
    RaCTextScrollFrame::Start();
    m_fBrightness = 0.0f;
    m_dwColour = 0;
}

void RaCCreditsFrame::Stop()
{
    RaCTextScrollFrame::Stop();
    m_fBrightness = 0.0f;
    m_dwColour = 0;
}

int RaCCreditsFrame::GetID()
{
    return ID;
}

void RaCCreditsFrame::Finish()
{
    // OnHide zeroes the picture's handle, so a second Finish releases nothing twice.
    RaCTextScrollFrame::Finish();
    OnHide();
}

void RaCCreditsFrame::OnShow()
{
    // The handle test keeps a repeated show from loading the picture again.
    if (!m_nBackTexture)
        if (RaIUITextureDB *table = GetUITexDB())
            m_nBackTexture = table->LoadTexture(1024, 768, "credits_bg.jpg", RAIRD_UI);
}

void RaCCreditsFrame::OnHide()
{
    if (m_nBackTexture)
        if (RaIUITextureDB *table = GetUITexDB())
            table->ReleaseTexture(m_nBackTexture);
    m_nBackTexture = 0;
}

// With a text 2000 high, a bottom of 1400 gives 2043 and no fade; 1300 gives 1943, below 2000, and
// the fade runs for about 3.9 seconds. The cap matters: at 256 Grey's mask would wrap to black.
void RaCCreditsFrame::Update(float elapsed)
{
    if (!m_bRunning)
        return;
    RaCTextScrollFrame::Update(elapsed);
    // The bottom is the last drawing's: the top is bottom - height.
    if (m_rcText.bottom + DARKEN_AFTER < m_nTextHeight)
        m_fBrightness = std::min(255.0f, m_fBrightness + elapsed * BRIGHTEN_SPEED);
}

void RaCCreditsFrame::DrawBackground(VaCSprite *sprite)
{
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *picture = table && m_nBackTexture ? table->GetTexture(m_nBackTexture) : nullptr;
    if (!picture || !sprite)
        return;
    const RECT whole = {0, 0, 1024, 768};
    sprite->Begin();
    sprite->Draw(picture, &whole, &whole, Grey(255 - int(m_fBrightness)), VaVector3(0.0f, 0.0f, 0.0f));
    sprite->End();
}

void RaCCreditsFrame::DrawText(RECT &rect)
{
    m_dwColour = Grey(int(m_fBrightness));
    m_pFont->PutText(m_pText.get(), -1, &rect, m_Info.dwFormat, m_dwColour);
}

void RaCCreditsFrame::OnTextEnd()
{
    // Posted before Stop. The cast through intptr_t keeps the sign of a negative end value when it
    // is widened.
    PostMsg(-7, -7, MSG_END, 0, static_cast<DWORD_PTR>(static_cast<intptr_t>(m_nEndValue)), 0);
    Stop();
}
