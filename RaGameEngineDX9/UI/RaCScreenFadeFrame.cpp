#include "RaCScreenFadeFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIFadeListener.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"

#include <algorithm>

RaCScreenFadeFrame *RaCScreenFadeFrame::ms_pInstance = nullptr;

RaCScreenFadeFrame::RaCScreenFadeFrame()
    : m_pListener(nullptr), m_fFadeIn(0.0f), m_fFadeOut(0.0f), m_dwColour(0), m_nPhase(PHASE_END), m_bPause(0),
      m_nWhiteTexture(0), m_nFadeSerial(0)
{
    m_nLayer = LAYER;
    ms_pInstance = this;
}

RaCScreenFadeFrame::~RaCScreenFadeFrame()
{
    // A second screen holder makes a fade of its own; the one that goes only forgets itself.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

RaCScreenFadeFrame *RaCScreenFadeFrame::GetInstance()
{
    return ms_pInstance;
}

void RaCScreenFadeFrame::PlayFade(RaIFadeListener *listener, float fadeIn, float fadeOut, DWORD colour)
{
    if (m_nPhase != PHASE_END)
        StepPhase();
    SetVisible(true);
    m_pListener = listener;
    // A negative time is no time (and keeps the phase sums ordered).
    m_fFadeIn = std::max(fadeIn, 0.0f);
    m_fFadeOut = std::max(fadeOut, 0.0f);
    m_dwColour = colour;
    m_nPhase = PHASE_IN;
    ++m_nFadeSerial;
    m_Timer.Reset();
    m_Timer.Start();
    m_bPause = 0;
}

DWORD RaCScreenFadeFrame::GetColour() const
{
    return m_dwColour;
}

float RaCScreenFadeFrame::GetFadeIn() const
{
    return m_fFadeIn;
}

float RaCScreenFadeFrame::GetFadeOut() const
{
    return m_fFadeOut;
}

void RaCScreenFadeFrame::StopFade()
{
    m_nPhase = PHASE_END;
    SetVisible(false);
    m_Timer.Stop();
    m_pListener = nullptr;
}

void RaCScreenFadeFrame::SetPause(int pause)
{
    if (pause)
    {
        // Pausing twice would move the pause's start and lose the time between.
        if (!m_Timer.m_qwPause)
            m_Timer.Pause();
    }
    else
        m_Timer.Resume();
    m_bPause = pause ? 1 : 0;
}

int RaCScreenFadeFrame::IsPaused() const
{
    return m_bPause;
}

int RaCScreenFadeFrame::GetPhase() const
{
    return m_nPhase;
}

float RaCScreenFadeFrame::StepPhase()
{
    const float t = m_Timer.GetTime();
    if (t <= m_fFadeIn)
    {
        m_nPhase = PHASE_IN;
        return m_fFadeIn > 0.0f ? t / m_fFadeIn : 1.0f;
    }
    RaIFadeListener *listener = m_pListener;
    const uint32_t serial = m_nFadeSerial;
    if (t <= m_fFadeIn + m_fFadeOut)
    {
        if (m_nPhase != PHASE_OUT)
        {
            m_nPhase = PHASE_OUT;
            if (listener)
                listener->OnFadeCovered();
            // The listener started a new fade (clear) or stopped this one.
            if (serial != m_nFadeSerial || m_nPhase != PHASE_OUT)
                return 0.0f;
        }
        // Here t > fade-in, so the fade-out time is above 0.
        return 1.0f - (t - m_fFadeIn) / m_fFadeOut;
    }
    if (m_nPhase == PHASE_END)
        return 0.0f;
    if (m_nPhase == PHASE_IN)
    {
        // The covered moment passed without a drawing: it is still told, first.
        m_nPhase = PHASE_OUT;
        if (listener)
            listener->OnFadeCovered();
        if (serial != m_nFadeSerial || m_nPhase != PHASE_OUT)
            return 0.0f;
    }
    // Ended before the listener hears it, so a fade the listener starts from OnFadeDone stays on.
    StopFade();
    if (listener)
        listener->OnFadeDone();
    return 0.0f;
}

void RaCScreenFadeFrame::ReleaseWhite()
{
    if (m_nWhiteTexture)
        if (RaIUITextureDB *table = GetUITexDB())
            table->ReleaseTexture(m_nWhiteTexture);
    m_nWhiteTexture = 0;
}

void RaCScreenFadeFrame::Finish()
{
    ReleaseWhite();
}

int RaCScreenFadeFrame::GetID()
{
    return ID;
}

void RaCScreenFadeFrame::Restore()
{
    m_nBaseW = 1024;
    m_nBaseH = 768;
    SetVisible(false);
    unsigned long width = 1024, height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    // The whole screen, beyond the limits a resize by the mouse keeps to.
    m_nW = static_cast<int32_t>(width);
    m_nH = static_cast<int32_t>(height);
    SetParams(0, 0);
}

void RaCScreenFadeFrame::OnShow()
{
    ReleaseWhite();
    if (RaIUITextureDB *table = GetUITexDB())
        m_nWhiteTexture = table->LoadTexture(2, 2, "White.bmp", RAIRD_UI);
}

void RaCScreenFadeFrame::OnHide()
{
    ReleaseWhite();
}

void RaCScreenFadeFrame::Draw(VaCSprite *sprite)
{
    if (m_nPhase == PHASE_END)
        return;
    // The phases move on whether or not there is anything to draw with, so the listener is always
    // told.
    const float factor = std::clamp(StepPhase(), 0.0f, 1.0f);
    if (m_nPhase == PHASE_END || !sprite)
        return;
    RaIUITextureDB *table = GetUITexDB();
    VaCTexture *white = table && m_nWhiteTexture ? table->GetTexture(m_nWhiteTexture) : nullptr;
    if (!white)
        return;
    const DWORD alpha = static_cast<DWORD>(static_cast<float>(m_dwColour >> 24) * factor) & 0xFF;
    const RECT source = {0, 0, 1, 1};
    const RECT destination = {0, 0, m_nW, m_nH};
    sprite->Begin();
    sprite->Draw(white, &source, &destination, (alpha << 24) | (m_dwColour & 0xFFFFFF), VaVector3(0.0f, 0.0f, 0.0f));
    sprite->End();
}
