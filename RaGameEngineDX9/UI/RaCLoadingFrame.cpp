#include "RaCLoadingFrame.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "RaIUITextureDB.h"
#include "VaCSprite.h"

#include "KoCIRD.h"
#include "Platform/Base/CrtRandom.h"

#include <algorithm>
#include <cstdio>

RaCLoadingFrame::RaCLoadingFrame()
    : m_nEpisode(0), m_nBarTexture(0), m_nGroundTexture(0), m_nProgress(0), m_nEyeCatchCount(0)
{
    m_nLayer = LAYER;
}

void RaCLoadingFrame::SetEpisode(int episode)
{
    m_nEpisode = episode;
}

void RaCLoadingFrame::SetProgress(int progress)
{
    // The value comes with an engine message: a bar past its end would be drawn off the frame.
    progress = std::clamp(progress, 0, int(PROGRESS_FULL));
    m_Lock.EnterCS();
    m_nProgress = std::max(m_nProgress, progress);
    m_Lock.LeaveCS();
}

int RaCLoadingFrame::GetProgress()
{
    m_Lock.EnterCS();
    const int progress = m_nProgress;
    m_Lock.LeaveCS();
    return progress;
}

int RaCLoadingFrame::GetEpisode() const
{
    return m_nEpisode;
}

int RaCLoadingFrame::GetEyeCatchCount() const
{
    return m_nEyeCatchCount;
}

void RaCLoadingFrame::ReleaseTextures()
{
    RaIUITextureDB *table = GetUITexDB();
    if (!table)
    {
        m_nBarTexture = m_nGroundTexture = 0;
        return;
    }
    if (table->GetPicturePart(0))
        table->UnloadPicture();
    // The bar goes back also when the picture was never there.
    if (m_nBarTexture)
        table->ReleaseTexture(m_nBarTexture);
    if (m_nGroundTexture)
        table->ReleaseTexture(m_nGroundTexture);
    m_nBarTexture = m_nGroundTexture = 0;
}

void RaCLoadingFrame::Finish()
{
    m_Lock.DeleteCS();
    OnHide();
}

int RaCLoadingFrame::GetID()
{
    return ID;
}

void RaCLoadingFrame::Restore()
{
    // Always the picture's own size, whatever the screen's.
    m_nBaseW = m_nW = 1024;
    m_nBaseH = m_nH = 768;
    SetVisible(false);
    SetParams(0, 0);
    m_Lock.CreateCS();
    m_nEyeCatchCount = 0;
    if (KoCIRD *archive = GetIRD(RAIRD_UI))
    {
        KoIRDFILEINFO info;
        if (KoIRDFINDINFO *search = archive->FindFirstFileA(&info, "eyecatch\\*.jpg", 0))
        {
            do
                ++m_nEyeCatchCount;
            while (archive->FindNextFileA(search, &info));
            archive->FindClose(search);
        }
    }
}

void RaCLoadingFrame::OnShow()
{
    // What an earlier showing left; the episode asked for stays.
    ReleaseTextures();
    RaIUITextureDB *table = GetUITexDB();
    if (table)
    {
        char name[64] = "";
        if (m_nEpisode != 0)
            std::snprintf(name, sizeof(name), "Episode_loading\\EP%04d_LoadingImage.jpg", m_nEpisode);
        else if (m_nEyeCatchCount > 0)
            std::snprintf(name, sizeof(name), "Eyecatch\\eyecatch_%03d.jpg", CrtRand() % m_nEyeCatchCount + 1);
        // Without an eye-catch picture there is none to ask for; the screen is then a black one,
        // which still hides the field while it is made ready.
        if (name[0])
            table->LoadPicture(name, RAIRD_UI);
        if (!table->GetPicturePart(0))
            m_nGroundTexture = table->LoadTexture(2, 2, "White.bmp", RAIRD_UI);
        m_nBarTexture = table->LoadTexture(32, 32, "MapLoadingBar.tga", RAIRD_UI);
    }
    m_Lock.EnterCS();
    m_nProgress = 0;
    m_Lock.LeaveCS();
}

void RaCLoadingFrame::OnHide()
{
    ReleaseTextures();
    m_nEpisode = 0;
}

void RaCLoadingFrame::Draw(VaCSprite *sprite)
{
    RaIUITextureDB *table = GetUITexDB();
    if (!m_bVisible || !sprite || !table)
        return;
    const DWORD white = 0xFFFFFFFF;
    const VaVector3 centre(0.0f, 0.0f, 0.0f);
    VaCTexture *parts[4];
    for (int i = 0; i < 4; ++i)
        if (!(parts[i] = table->GetPicturePart(i)))
        {
            // Without a picture the black ground keeps the field being made ready hidden all the
            // same; a picture that lacks a part draws nothing.
            if (VaCTexture *ground = m_nGroundTexture ? table->GetTexture(m_nGroundTexture) : nullptr)
            {
                const RECT source = {0, 0, 1, 1}, screen = {0, 0, m_nW, m_nH};
                sprite->Begin();
                sprite->Draw(ground, &source, &screen, 0xFF000000, centre);
                sprite->End();
            }
            return;
        }
    const RECT top = {0, 0, 511, 511}, bottom = {0, 0, 511, 255};
    const RECT topLeft = {0, 0, 511, 511}, topRight = {512, 0, 1023, 511};
    const RECT bottomLeft = {0, 512, 511, 767}, bottomRight = {512, 512, 1023, 767};
    sprite->Begin();
    sprite->Draw(parts[0], &top, &topLeft, white, centre);
    sprite->Draw(parts[1], &top, &topRight, white, centre);
    sprite->Draw(parts[2], &bottom, &bottomLeft, white, centre);
    sprite->Draw(parts[3], &bottom, &bottomRight, white, centre);
    sprite->End();

    VaCTexture *bar = m_nBarTexture ? table->GetTexture(m_nBarTexture) : nullptr;
    if (!bar)
        return;
    const LONG w = m_nW, h = m_nH;
    const struct
    {
        RECT source;
        RECT destination;
    } frame[] = {
        {{11, 0, 16, 22}, {5, h - 27, 10, h - 5}},
        {{17, 0, 18, 22}, {11, h - 27, w - 10, h - 5}},
        {{19, 0, 24, 22}, {w - 9, h - 27, w - 4, h - 5}},
    };
    sprite->Begin();
    for (const auto &piece : frame)
        sprite->Draw(bar, &piece.source, &piece.destination, white, centre);
    // The fill under the lock, so a progress set meanwhile is drawn whole.
    m_Lock.EnterCS();
    const RECT fillLeft = {0, 0, 3, 18}, fillMiddle = {4, 0, 5, 18}, fillRight = {6, 0, 9, 18};
    const RECT left = {6, h - 25, 9, h - 7};
    sprite->Draw(bar, &fillLeft, &left, white, centre);
    LONG end = 9;
    if (m_nProgress > 0)
    {
        end = (w - 9 - 10) * m_nProgress / PROGRESS_FULL + 10;
        const RECT middle = {10, h - 25, end, h - 7};
        sprite->Draw(bar, &fillMiddle, &middle, white, centre);
    }
    const RECT right = {end + 1, h - 25, end + 4, h - 7};
    sprite->Draw(bar, &fillRight, &right, white, centre);
    m_Lock.LeaveCS();
    sprite->End();
}
