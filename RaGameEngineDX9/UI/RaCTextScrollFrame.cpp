/*
 * Rolls a measured text up the screen. Restore loads and measures it, Update moves only a float
 * position, and Draw turns that position into the text rectangle, draws and tests for the end. The
 * end is therefore noticed only when the element is drawn, not when it is updated. The font is
 * made in Restore and released in Finish or by the next Restore, while the text is kept until the
 * next Restore or the element's destruction.
 */
#include "RaCTextScrollFrame.h"

#include "RaCGameEngine.h"
#include "RaGameAPI.h"
#include "VaCFont.h"

#include "KoCIRD.h"
#include "KoLogger3.h"
#include "Platform/Direct3D9/D3D9.h"

#include <algorithm>
#include <cstring>

// The info is copied, but its file name is only a pointer, so that string must outlive the
// element.
RaCTextScrollFrame::RaCTextScrollFrame(const RaSCROLLTEXTINFO &info)
    : m_Info(info), m_pFont(nullptr), m_fScrollY(0.0f), m_bRunning(0),
      m_nTextHeight(0), m_rcText{info.nLeft, START_Y, info.nRight, START_Y}, m_pProcessOwner(nullptr)
{
    m_nLayer = LAYER;
}

RaCTextScrollFrame::~RaCTextScrollFrame() = default;

void RaCTextScrollFrame::Start()
{
    m_bRunning = 1;
    m_fScrollY = float(START_Y);
    // The rectangle is set here as well, so GetTextRect is right before the first Draw.
    m_rcText.top = START_Y;
    m_rcText.bottom = START_Y + m_nTextHeight;
}

void RaCTextScrollFrame::Stop()
{
    // The rectangle is left alone and still tells where the text was drawn last.
    m_bRunning = 0;
    m_fScrollY = 0.0f;
}

void RaCTextScrollFrame::SetProcessOwner(RaIIntroOwner *owner)
{
    m_pProcessOwner = owner;
}

RaIIntroOwner *RaCTextScrollFrame::GetProcessOwner() const
{
    return m_pProcessOwner;
}

int RaCTextScrollFrame::IsRunning() const
{
    return m_bRunning;
}

float RaCTextScrollFrame::GetScrollY() const
{
    return m_fScrollY;
}

int RaCTextScrollFrame::GetTextHeight() const
{
    return m_nTextHeight;
}

const RECT &RaCTextScrollFrame::GetTextRect() const
{
    return m_rcText;
}

const char *RaCTextScrollFrame::GetText() const
{
    return m_pText.get();
}

VaCFont *RaCTextScrollFrame::GetFont() const
{
    return m_pFont;
}

bool RaCTextScrollFrame::HasText() const
{
    return m_pFont && m_pText;
}

void RaCTextScrollFrame::Finish()
{
    ReleaseElementFont(m_pFont);
    m_fScrollY = 0.0f;
}

bool RaCTextScrollFrame::ReadText()
{
    KoCIRD *archive = GetIRD(RAIRD_UI);
    KoCIRDFile *entry = archive ? archive->OpenFile(m_Info.szFile) : nullptr;
    if (!entry)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s is not in the UI archive; no text\n", m_Info.szFile);
        return false;
    }
    KoIRDFILEINFO info;
    // Zeroed so that the refusal message has a defined length to print when GetFileInfo fails.
    std::memset(&info, 0, sizeof(info));
    const bool known = entry->GetFileInfo(&info) != 0;
    // The whole file is kept and measured at once: a text larger than any credits is refused
    // rather than held.
    if (!known || info.dwLength > MAX_TEXT_SIZE)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s of %u bytes is refused (at most %u); no text\n", m_Info.szFile, unsigned(info.dwLength),
                    unsigned(MAX_TEXT_SIZE));
        // The entry is open from here on back to OpenFile, so this early way out has to close it
        // too.
        archive->CloseFile(entry);
        return false;
    }
    // One byte more than the file for the closing zero; the size limit checked above keeps this
    // sum small.
    std::unique_ptr<char[]> text(new char[size_t(info.dwLength) + 1]);
    const unsigned got = entry->fRead(text.get(), info.dwLength);
    archive->CloseFile(entry);
    // The zero goes after the bytes really read: 60 bytes got of a 100-byte file end the text at
    // index 60. The minimum keeps the index inside the buffer whatever count is returned.
    text[std::min<size_t>(got, info.dwLength)] = '\0';
    m_pText = std::move(text);
    return true;
}

void RaCTextScrollFrame::Restore()
{
    RaCResizeFrame::Restore();
    SetParams(0, 0);
    // A second Restore starts over rather than keeping a font and a text twice.
    ReleaseElementFont(m_pFont);
    m_pText.reset();
    m_nTextHeight = 0;
    m_pFont = CreateElementFont(m_Info.nFontType, m_Info.nFontHeight);
    if (m_pFont && ReadText())
    {
        RECT extent = {0, 0, 0, 0};
        // This call measures into extent; the height it gives is what Draw later adds to the top
        // to find the text's bottom.
        m_pFont->PutText(m_pText.get(), -1, &extent, VAFONT_CALCRECT);
        m_nTextHeight = std::max<int32_t>(0, extent.bottom - extent.top);
    }
    m_rcText = {m_Info.nLeft, START_Y, m_Info.nRight, START_Y + m_nTextHeight};
}

void RaCTextScrollFrame::OnShow()
{
}

void RaCTextScrollFrame::OnHide()
{
}

void RaCTextScrollFrame::Update(float elapsed)
{
    // The elapsed time is in seconds, since the speed is in pixels a second: 0.05 s at 40 moves
    // the text up by 2 pixels.
    if (m_bRunning)
        m_fScrollY -= elapsed * m_Info.fSpeed;
}

void RaCTextScrollFrame::DrawBackground(VaCSprite *)
{
}

void RaCTextScrollFrame::Draw(VaCSprite *sprite)
{
    if (!m_bRunning)
        return;
    DrawBackground(sprite);
    IDirect3DDevice9 *device = GetOwnerDevice();
    D3DVIEWPORT9 saved = {};
    const D3DVIEWPORT9 band = {
        DWORD(m_Info.nClipX), DWORD(m_Info.nClipY), DWORD(m_Info.nClipWidth), DWORD(m_Info.nClipHeight), 0.0f, 1.0f};
    // The band is set only once the old viewport is saved, as it could not be put back otherwise.
    // If either step fails, the text is drawn unclipped and nothing is restored.
    const bool clipped = device && SUCCEEDED(device->GetViewport(&saved)) && SUCCEEDED(device->SetViewport(&band));
    // Kept within a range an int holds, however long a text without an owner runs.
    m_rcText.top = static_cast<LONG>(std::clamp(m_fScrollY, -1.0e9f, 1.0e9f));
    m_rcText.bottom = m_rcText.top + m_nTextHeight;
    if (HasText())
    {
        // DrawText gets a copy because it takes a changeable rectangle, and the end test below
        // needs the true bottom.
        RECT rect = m_rcText;
        DrawText(rect);
    }
    // With a height of 1000 the end comes when the top is above -857. Without a text the height is
    // 0 and the end still comes, after about 482 pixels. Nothing here remembers the call, so
    // OnTextEnd repeats on each Draw until the element stops or loses its owner. It runs with the
    // band's viewport still set, and only local variables are used after it.
    if (m_rcText.bottom < END_Y && m_pProcessOwner)
        OnTextEnd();
    if (clipped)
        device->SetViewport(&saved);
}
