/*
 * Plays a box's two animations, a short shake and an opening with a glow and a sound, from cells
 * of two textures. Shake and Open only set the mode and the starting frames; each Draw of the
 * visible frame then moves the animation on through Step and paints the current cells. Restore
 * gets the sound and places the frame, OnShow and OnHide take and give back the textures, and
 * Finish gives back both textures and sound.
 */
#include "RaCBootyBoxFrame.h"

#include "RaCControl.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"

#include "QxISound.h"
#include "QxISoundMgr.h"
#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>

namespace
{
// Twenty animation steps a second at most.
const float STEP_SECONDS = 0.05f;
const char *const SOUND_FILE = "etc_phone1_getb.wav";
const int GLOW_FRAMES = 5;
// The glow's cells in "boxsfx.tga".
const RECT s_GlowCells[GLOW_FRAMES] = {
    {0, 0, 145, 174}, {145, 0, 290, 174}, {290, 0, 435, 174}, {0, 174, 145, 348}, {145, 174, 290, 348}};
} // namespace

RaCBootyBoxFrame::RaCBootyBoxFrame()
    : m_nLastValue(0), m_fStepTime(0.0f), m_nBoxFrame(FRAME_REST), m_nGlowFrame(NO_GLOW), m_nMode(MODE_REST),
      m_nGlowTexture(0), m_nWatchedValue(0), m_pSound(nullptr)
{
    m_nLayer = LAYER;
}

void RaCBootyBoxFrame::Shake(int value)
{
    // Values other than the watched one are ignored, and so is a repeat of the last value, which
    // would otherwise restart the shake.
    if (value == m_nLastValue || value != m_nWatchedValue)
        return;
    // Remembered even during an opening, so the same value does not set off a shake afterwards.
    m_nLastValue = value;
    // A shake never cuts an opening short.
    if (m_nMode == MODE_OPEN)
        return;
    m_nMode = MODE_SHAKE;
    m_nBoxFrame = 0;
    m_nGlowFrame = NO_GLOW;
    m_fStepTime = 0.0f;
}

void RaCBootyBoxFrame::Open(int value)
{
    if (value != m_nWatchedValue)
        return;
    // Not compared with the last value first, unlike in Shake, so the same value can open the box
    // again.
    m_nLastValue = value;
    m_fStepTime = 0.0f;
    m_nMode = MODE_OPEN;
    // The opening's cells follow the shake's, which are 0 to 3.
    m_nBoxFrame = 4;
    m_nGlowFrame = 0;
    if (m_pSound)
    {
        // Stopped first so that a new opening plays the sound from its start.
        m_pSound->Stop();
        m_pSound->Play(1);
    }
}

void RaCBootyBoxFrame::SetLastValue(int value)
{
    m_nLastValue = value;
}

void RaCBootyBoxFrame::ClearLastValue()
{
    m_nLastValue = 0;
}

int RaCBootyBoxFrame::GetLastValue() const
{
    return m_nLastValue;
}

int RaCBootyBoxFrame::GetMode() const
{
    return m_nMode;
}

int RaCBootyBoxFrame::GetBoxFrame() const
{
    return m_nBoxFrame;
}

int RaCBootyBoxFrame::GetGlowFrame() const
{
    return m_nGlowFrame;
}

float RaCBootyBoxFrame::GetStepTime() const
{
    return m_fStepTime;
}

int RaCBootyBoxFrame::GetGlowTexture() const
{
    return m_nGlowTexture;
}

int RaCBootyBoxFrame::GetBoxTexture() const
{
    return m_nTextureGroup;
}

QxISound *RaCBootyBoxFrame::GetSound() const
{
    return m_pSound;
}

int RaCBootyBoxFrame::GetID()
{
    return ID;
}

void RaCBootyBoxFrame::Finish()
{
    OnHide();
    if (m_pSound)
    {
        m_pSound->Stop();
        if (QxISoundMgr *sounds = GetSoundMgr())
            sounds->ReleaseSound(m_pSound);
    }
    // Null lets a later Restore create the sound again.
    m_pSound = nullptr;
}

void RaCBootyBoxFrame::Restore()
{
    RaCResizeFrame::Restore();
    // Created only when there is none, so repeated calls do not take a second sound.
    if (!m_pSound)
        if (QxISoundMgr *sounds = GetSoundMgr())
            m_pSound = sounds->CreateSound(SOUND_FILE);
    m_nBaseW = m_nW = SIZE;
    m_nBaseH = m_nH = SIZE;
    SetVisible(true);
    // A starting value, so that the width is defined even if the configuration call does not set
    // it.
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    SetParams(static_cast<int>(width) - SIZE, 150);
}

void RaCBootyBoxFrame::OnShow()
{
    if (RaIUITextureDB *table = GetUITexDB())
    {
        // 0 means not loaded; a second OnShow without an OnHide between takes no further
        // reference.
        if (!m_nTextureGroup)
            m_nTextureGroup = table->LoadTexture(512, 512, "bootybox.tga", RAIRD_UI);
        if (!m_nGlowTexture)
            m_nGlowTexture = table->LoadTexture(512, 512, "boxsfx.tga", RAIRD_UI);
    }
}

void RaCBootyBoxFrame::OnHide()
{
    if (RaIUITextureDB *table = GetUITexDB())
    {
        if (m_nTextureGroup)
            table->ReleaseTexture(m_nTextureGroup);
        if (m_nGlowTexture)
            table->ReleaseTexture(m_nGlowTexture);
    }
    // Cleared even without a table, so the next OnShow loads both afresh.
    m_nTextureGroup = 0;
    m_nGlowTexture = 0;
}

// The step time is left as it is, since Shake and Open set it to 0 when they start.
void RaCBootyBoxFrame::Rest()
{
    m_nMode = MODE_REST;
    m_nBoxFrame = FRAME_REST;
    m_nGlowFrame = NO_GLOW;
}

void RaCBootyBoxFrame::Step(float seconds)
{
    if (m_nMode == MODE_REST)
        return;
    m_fStepTime += seconds;
    // One frame per drawing at most, however long the pause.
    if (m_fStepTime >= STEP_SECONDS)
    {
        ++m_nBoxFrame;
        if (m_nMode == MODE_OPEN)
            ++m_nGlowFrame;
        // The rest is carried over: after 0.12 seconds one frame is stepped and 0.07 stays, enough
        // for another step at the next drawing.
        m_fStepTime -= STEP_SECONDS;
    }
    if (m_nMode == MODE_OPEN)
    {
        // Box and glow advance together but may end at different times. The one that finishes
        // first is held at its limit below, and the opening ends once the glow is past its last
        // cell and the box has stepped beyond FRAME_REST.
        if (m_nGlowFrame >= GLOW_FRAMES && m_nBoxFrame > FRAME_REST)
            Rest();
        else
        {
            m_nBoxFrame = std::min<int32_t>(m_nBoxFrame, FRAME_REST);
            m_nGlowFrame = std::min<int32_t>(m_nGlowFrame, GLOW_FRAMES);
        }
    }
    else if (m_nMode == MODE_SHAKE)
    {
        // A shake shows cells 0 to 3 and ends on the fourth step.
        if (m_nBoxFrame >= 4)
            Rest();
    }
    else
        Rest();
}

void RaCBootyBoxFrame::Draw(VaCSprite *sprite)
{
    if (!m_bVisible)
        return;
    // Stepped before the sprite and table are checked, so the animation goes on when nothing can
    // be painted; a hidden frame stands still. Without an owner no time passes.
    Step(m_pOwner ? m_pOwner->GetTimeSinceRender() : 0.0f);
    RaIUITextureDB *table = GetUITexDB();
    if (!sprite || !table)
        return;
    const VaVector3 centre(0.0f, 0.0f, 0.0f);
    if (VaCTexture *box = m_nTextureGroup ? table->GetTexture(m_nTextureGroup) : nullptr)
    {
        // Four cells to a row: frame 5 is column 1 of row 1.
        const LONG left = SIZE * (m_nBoxFrame % 4), top = SIZE * (m_nBoxFrame / 4);
        const RECT source = {left, top, left + SIZE, top + SIZE};
        const RECT destination = {m_nX, m_nY, m_nX + SIZE, m_nY + SIZE};
        sprite->Begin();
        sprite->Draw(box, &source, &destination, 0xFFFFFFFF, centre);
        sprite->End();
    }
    VaCTexture *glow = m_nGlowTexture ? table->GetTexture(m_nGlowTexture) : nullptr;
    if (!glow || m_nGlowFrame < 0 || m_nGlowFrame >= GLOW_FRAMES)
        return;
    // Added onto the box rather than blended over it.
    IDirect3DDevice9 *device = GetOwnerDevice();
    // The glow reaches beyond the box to the left and top; its height, 30 + 144, is the 174 of its
    // cells.
    const RECT destination = {m_nX - 17, m_nY - 30, m_nX + SIZE, m_nY + 144};
    sprite->Begin();
    if (device)
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    sprite->Draw(glow, &s_GlowCells[m_nGlowFrame], &destination, 0xFFFFFFFF, centre);
    // Put back before End, so that later drawing blends over the background again.
    if (device)
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    sprite->End();
}
